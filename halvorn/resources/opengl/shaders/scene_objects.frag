#version 330
uniform vec3 validationColour = vec3(0.0, 1.0, 0.0);
uniform vec3 firstpassColour = vec3(1.0, 1.0, 0.0);
uniform vec3 unvalidatedColour = vec3(1.0, 0.0, 0.0);
in float materialIndex;
out vec4 fragColour;

void main()
{
    vec3 colour = vec3(0.208, 0.553, 0.871);
    if (materialIndex > 0.6)
        colour = validationColour;
    else if (materialIndex > 0.1)
        colour = firstpassColour;
    else if (materialIndex < -0.1)
        colour = unvalidatedColour;
    fragColour = vec4(colour, 1.0);
}
