#version 330
layout(location = 0) in vec3 aPos;
// The raw echo level, 0 to 255, not normalised.
layout(location = 1) in float aIntensity;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out float intensity;

void main()
{
    intensity = aIntensity;
    gl_Position = projection * view * model * vec4(aPos, 1.0);
}
