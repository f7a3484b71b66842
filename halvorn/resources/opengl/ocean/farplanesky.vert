#version 330
// A quad over the whole screen; the fragment stage finds each pixel's ray.
layout(location = 0) in vec2 a_position;

void main()
{
    gl_Position = vec4(a_position, 1.0, 1.0);
}
