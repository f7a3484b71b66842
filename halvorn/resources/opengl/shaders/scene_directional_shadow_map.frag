#version 330

void main()
{
    // Only the depth is written, into the shadow map.
}
