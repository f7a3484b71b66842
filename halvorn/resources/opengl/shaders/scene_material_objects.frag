#version 330
struct Material {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
};
struct BaseLight {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};
struct DirectionalLight {
    BaseLight base;
    vec3 direction;
};
uniform Material material1;
uniform DirectionalLight directionalLight;
uniform sampler2D directionalShadowMap;
uniform vec3 eyePosition;
in vec3 worldPosition;
in vec3 normal;
in vec4 lightSpacePosition;
out vec4 fragColour;

float shadowFactor(vec3 n, vec3 toLight)
{
    vec3 p = lightSpacePosition.xyz / lightSpacePosition.w * 0.5 + 0.5;
    if (p.z > 1.0)
        return 0.0;
    // A slope-dependent bias keeps lit faces from shadowing themselves.
    float bias = max(0.005 * (1.0 - dot(n, toLight)), 0.0005);
    vec2 texel = 1.0 / vec2(textureSize(directionalShadowMap, 0));
    float shadow = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            shadow += p.z - bias > texture(directionalShadowMap, p.xy + vec2(x, y) * texel).r ? 1.0 : 0.0;
    return shadow / 9.0;
}

void main()
{
    vec3 n = normalize(normal);
    vec3 toLight = normalize(-directionalLight.direction);
    vec3 toEye = normalize(eyePosition - worldPosition);
    vec3 ambient = directionalLight.base.ambient * material1.ambient;
    vec3 diffuse = directionalLight.base.diffuse * max(dot(n, toLight), 0.0) * material1.diffuse;
    vec3 halfway = normalize(toLight + toEye);
    vec3 specular = directionalLight.base.specular * pow(max(dot(n, halfway), 0.0), max(material1.shininess, 1.0)) * material1.specular;
    float lit = 1.0 - shadowFactor(n, toLight);
    fragColour = vec4(ambient + lit * (diffuse + specular), 1.0);
}
