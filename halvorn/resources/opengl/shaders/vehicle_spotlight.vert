#version 330
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNorm;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out vec3 fragPosition;
out vec3 normal;

void main()
{
    vec4 world = model * vec4(aPos, 1.0);
    fragPosition = world.xyz;
    normal = normalize(mat3(model) * aNorm);
    gl_Position = projection * view * world;
}
