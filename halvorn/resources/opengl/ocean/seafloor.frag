#version 330
uniform sampler2D u_normalMap;
uniform mat4 u_modelMatrix;
uniform vec4 u_colour;
uniform vec3 u_sunDirection;
uniform vec4 u_seaColour;
uniform float u_fogNear;
uniform float u_fogFar;
in vec3 v_viewPosition;
in vec2 v_texCoord;
out vec4 fragColour;

void main()
{
    vec3 n = texture(u_normalMap, v_texCoord).rgb * 2.0 - 1.0;
    vec3 normal = normalize(mat3(u_modelMatrix) * vec3(n.x, n.z, -n.y));
    float d = dot(normal, u_sunDirection);
    vec3 lit = 0.25 * u_colour.rgb + u_colour.rgb * max(d, 0.0);
    // The floor fades into the water with distance.
    float fogDepth = length(v_viewPosition);
    float alpha = 1.0;
    if (fogDepth > u_fogNear)
        alpha = max(0.0, 1.0 - (fogDepth - u_fogNear) / (u_fogFar - u_fogNear));
    fragColour = vec4(0.75 * u_seaColour.rgb + 0.5 * lit, alpha);
}
