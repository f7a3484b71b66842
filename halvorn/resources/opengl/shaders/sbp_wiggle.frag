#version 330
uniform vec4 uColour;
out vec4 fragColour;

void main()
{
    fragColour = uColour;
}
