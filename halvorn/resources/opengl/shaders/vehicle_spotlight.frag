#version 330
// The spot an altimeter's beam lights on the seafloor; outside the beam the
// surface takes the background colour with alpha 0, so blending hides it.
struct Light {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
};
struct SpotLight {
    Light base;
    vec3 position;
    vec3 direction;
    float cosCutOff;
};
struct Material {
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    float shininess;
};
uniform SpotLight spotLight;
uniform Material material;
uniform vec3 eyePosition;
uniform vec4 backgroundcolour;
in vec3 fragPosition;
in vec3 normal;
out vec4 fragColour;

void main()
{
    vec3 l = normalize(fragPosition - spotLight.position);
    if (dot(l, normalize(spotLight.direction)) <= spotLight.cosCutOff) {
        fragColour = backgroundcolour;
        return;
    }
    vec3 n = normalize(normal);
    vec3 ambient = spotLight.base.ambient * material.ambient;
    float f = max(dot(n, -l), 0.0);
    vec3 diffuse = spotLight.base.diffuse * material.diffuse * f;
    vec3 specular = vec3(0.0);
    float s = dot(normalize(eyePosition - fragPosition), normalize(reflect(l, n)));
    if (f > 0.0 && s > 0.0)
        specular = spotLight.base.specular * material.specular * pow(s, material.shininess);
    fragColour = vec4(ambient + diffuse + specular, 0.8);
}
