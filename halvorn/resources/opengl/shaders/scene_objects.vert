#version 330
layout(location = 0) in vec3 aPos;
layout(location = 2) in float anIndexMaterial;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out float materialIndex;

void main()
{
    materialIndex = anIndexMaterial;
    gl_Position = projection * view * model * vec4(aPos, 1.0);
}
