#version 330
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aTexCoord;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out vec2 texCoord;
out vec3 worldPosition;

void main()
{
    texCoord = aTexCoord;
    vec4 world = model * vec4(aPos, 1.0);
    worldPosition = world.xyz;
    gl_Position = projection * view * world;
}
