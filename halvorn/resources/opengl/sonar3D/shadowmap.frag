#version 330
in float v_lightDepth;
out vec4 fragColour;

void main()
{
    // The distance from the light, read back by the lit voxel pass.
    fragColour = vec4(v_lightDepth, 0.0, 0.0, 1.0);
}
