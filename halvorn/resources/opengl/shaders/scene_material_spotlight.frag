#version 330
struct Material {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
};
struct SpotLight {
    vec3 position;
    vec3 direction;
    vec3 colour;
    // Cosines of the angles where the beam starts to soften and where it ends.
    float fallOff;
    float cutOff;
};
uniform Material material1;
uniform SpotLight spotLight;
uniform vec3 ambientCol = vec3(0.2);
uniform vec3 eyePosition;
in vec3 worldPosition;
in vec3 normal;
out vec4 fragColour;

void main()
{
    vec3 n = normalize(normal);
    vec3 ambient = ambientCol * material1.ambient;
    vec3 toLight = spotLight.position - worldPosition;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-6);
    float cosTheta = dot(-l, normalize(spotLight.direction));
    vec3 colour = ambient;
    if (cosTheta >= spotLight.cutOff) {
        float penumbra = cosTheta > spotLight.fallOff ? 1.0
            : 1.0 - (spotLight.fallOff - cosTheta) / max(spotLight.fallOff - spotLight.cutOff, 1e-6);
        float attenuation = 1.0 / (1.0 + 0.045 * d + 0.0075 * d * d);
        vec3 toEye = normalize(eyePosition - worldPosition);
        vec3 diffuse = max(dot(n, l), 0.0) * material1.diffuse;
        vec3 specular = pow(max(dot(n, normalize(l + toEye)), 0.0), max(material1.shininess, 1.0)) * material1.specular;
        colour += spotLight.colour * (diffuse + specular) * attenuation * penumbra;
    }
    fragColour = vec4(colour, 1.0);
}
