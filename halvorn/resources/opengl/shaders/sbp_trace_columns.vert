#version 330
// A quad in the target's own clip space: the fragments find their samples themselves.
layout(location = 0) in vec2 aPos;

void main()
{
    gl_Position = vec4(aPos, 0.0, 1.0);
}
