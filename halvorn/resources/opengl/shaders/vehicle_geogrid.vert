#version 330
layout(location = 0) in vec3 aPos;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform vec2 gridSize;
uniform vec3 colour;
out vec2 gridCoord;
out vec4 lineColour;

void main()
{
    vec4 world = model * vec4(aPos, 1.0);
    gridCoord = vec2((world.x + gridSize.x / 2.0) / gridSize.x, (world.z + gridSize.y / 2.0) / gridSize.y);
    lineColour = vec4(colour, 1.0);
    gl_Position = projection * view * world;
}
