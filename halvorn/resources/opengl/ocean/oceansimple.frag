#version 330
uniform sampler2D u_normalMap0;
uniform sampler2D u_normalMap1;
uniform samplerCube u_skybox;
uniform mat4 u_modelMatrix;
uniform float u_cameraAltitude;
uniform vec3 u_sunDirection;
uniform vec4 u_seaColour;
in vec3 v_tangentPosition;
in vec3 v_worldPosition;
in vec3 v_viewPosition;
in vec2 v_uv0;
in vec2 v_uv1;
out vec4 fragColour;

const float fogNear = 64.0;
const float fogFar = 440.0;
const float alphaNear = 0.01;
const float minimumAlpha = 0.75;
const vec3 ambient = vec3(0.5, 0.65, 0.75);

// A normal-map sample in the surface's local frame (y up).
vec3 localNormal(vec4 sample)
{
    vec3 n = sample.rgb * 2.0 - 1.0;
    return normalize(vec3(n.x, n.z, -n.y));
}

void main()
{
    float zdist = length(v_viewPosition);
    if (zdist >= fogFar)
        discard;
    if (length(v_tangentPosition) == 0.0) {
        fragColour = vec4(1.0);
        return;
    }
    vec3 I = normalize(v_tangentPosition);
    vec3 n = normalize(localNormal(texture(u_normalMap0, v_uv0)) + localNormal(texture(u_normalMap1, v_uv1)));
    vec3 normal = normalize(mat3(u_modelMatrix) * n);
    vec3 sea = u_seaColour.rgb;
    if (u_cameraAltitude < 0.0) {
        // Seen from below: the sky shows through near the camera, the sea beyond.
        if (zdist > fogNear) {
            fragColour = vec4(sea, 1.0);
            return;
        }
        float f = 1.0 - (fogNear - zdist) / (fogNear - alphaNear);
        vec3 sky = texture(u_skybox, refract(I, -n, 1.0 / 1.03)).rgb;
        vec3 water = 0.2 * ambient + 0.3 * sky;
        fragColour = vec4(mix(water, sea, f), max(minimumAlpha, mix(minimumAlpha, 1.0, f)));
        return;
    }
    float d = dot(normal, u_sunDirection);
    vec3 sky = texture(u_skybox, reflect(I, n)).rgb;
    vec3 diffuse = texture(u_skybox, refract(I, n, 1.0 / 1.333)).rgb;
    vec3 colour = 0.4 * ambient + 0.25 * sky + 0.5 * diffuse * max(d, 0.0);
    if (d > 0.0) {
        vec3 halfway = normalize(u_sunDirection - normalize(v_worldPosition));
        colour += 0.9 * vec3(1.0, 0.25, 0.0) * pow(max(dot(normal, halfway), 0.0), 200.0);
    }
    if (zdist > fogNear)
        fragColour = vec4(mix(colour, sea, min(1.0, (zdist - fogNear) / (fogFar - fogNear))), 1.0);
    else
        fragColour = vec4(colour, max(minimumAlpha, mix(minimumAlpha, 1.0, 1.0 - (fogNear - zdist) / (fogNear - alphaNear))));
}
