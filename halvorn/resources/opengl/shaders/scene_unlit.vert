#version 330
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColour;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out vec4 colour;

void main()
{
    colour = aColour;
    gl_Position = projection * view * model * vec4(aPos, 1.0);
}
