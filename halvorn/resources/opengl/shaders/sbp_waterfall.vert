#version 330
layout(location = 0) in vec2 aPos;
// The low- and high-frequency levels, 0 to 255, not normalised.
layout(location = 1) in vec2 aIntensities;
uniform mat4 uModelViewProjection;
out vec2 intensities;

void main()
{
    intensities = aIntensities;
    gl_Position = uModelViewProjection * vec4(aPos, 0.0, 1.0);
}
