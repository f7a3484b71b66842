#version 330
uniform vec3 lightDir;
uniform vec3 lightCol;
uniform vec3 ambientCol;
uniform vec3 eyePosition;
in vec3 normal;
in vec4 colour;
out vec4 fragColour;

void main()
{
    vec3 light = ambientCol + max(dot(normalize(normal), lightDir), 0.0) * lightCol;
    fragColour = vec4(light * colour.rgb, colour.a);
}
