#version 330
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNorm;
layout(location = 2) in vec3 aCol;
uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform vec4 modelCol;
out vec3 normal;
out vec4 colour;

void main()
{
    // A white model colour lets the vertices keep their own colours.
    vec3 rgb = floor(modelCol.r * modelCol.g * modelCol.b) == 1.0 ? aCol : modelCol.rgb;
    colour = vec4(rgb, modelCol.a);
    normal = normalize(mat3(model) * aNorm);
    gl_Position = projection * view * model * vec4(aPos, 1.0);
}
