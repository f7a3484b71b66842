#version 330
layout(location = 0) in vec2 aPos;
// The raw echo level, 0 to 255, not normalised.
layout(location = 1) in float aIntensity;
uniform mat4 modelViewProjection;
out float intensity;

void main()
{
    intensity = aIntensity;
    gl_Position = modelViewProjection * vec4(aPos, 0.0, 1.0);
}
