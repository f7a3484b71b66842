#version 330
// A quad over the whole target, given in normalised device coordinates.
layout(location = 0) in vec2 a_position;
out vec2 v_texCoord;

void main()
{
    v_texCoord = a_position * 0.5 + 0.5;
    gl_Position = vec4(a_position, 0.0, 1.0);
}
