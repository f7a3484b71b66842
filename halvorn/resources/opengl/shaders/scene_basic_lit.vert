#version 330
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNorm;
layout(location = 2) in vec3 aCol;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
out vec3 normal;
out vec3 vertexColour;

void main()
{
    vertexColour = aCol;
    normal = normalize(mat3(model) * aNorm);
    gl_Position = projection * view * model * vec4(aPos, 1.0);
}
