#version 330
uniform vec3 uColour;
in float alpha;
out vec4 fragColour;

void main()
{
    fragColour = vec4(uColour, alpha);
}
