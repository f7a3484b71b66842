#version 330
// The lines show only within the square of gridSize around the vehicle.
in vec2 gridCoord;
in vec4 lineColour;
out vec4 fragColour;

void main()
{
    if (gridCoord.x < 0.0 || gridCoord.x > 1.0 || gridCoord.y < 0.0 || gridCoord.y > 1.0)
        discard;
    fragColour = lineColour;
}
