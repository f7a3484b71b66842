#version 330
layout(location = 0) in vec2 aPos;
layout(location = 1) in float aAlpha;
uniform mat4 uModelViewProjection;
out float alpha;

void main()
{
    alpha = aAlpha;
    gl_Position = uModelViewProjection * vec4(aPos, 0.0, 1.0);
}
