#version 330
uniform vec3 lightDir;
uniform vec4 lightCol;
uniform vec4 ambientCol;
in vec3 normal;
in vec3 vertexColour;
out vec4 fragColour;

void main()
{
    vec3 light = ambientCol.rgb + max(dot(normalize(normal), normalize(lightDir)), 0.0) * lightCol.rgb;
    fragColour = vec4(clamp(light * vertexColour, 0.0, 1.0), lightCol.a);
}
