#version 330
layout(location = 0) in vec3 aPos;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out float eyeDistance;

void main()
{
    vec4 viewPosition = view * model * vec4(aPos, 1.0);
    eyeDistance = length(viewPosition.xyz);
    gl_Position = projection * viewPosition;
}
