#version 330
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aTexCoord;
uniform mat4 uModelViewProjection;
out vec2 texCoord;

void main()
{
    texCoord = aTexCoord;
    gl_Position = uModelViewProjection * vec4(aPos, 0.0, 1.0);
}
