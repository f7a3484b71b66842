#version 330
uniform sampler2D u_paletteTexture;
uniform sampler2D u_shadowMap;
uniform float u_shadowEnabled;
uniform mat4 u_shadowViewProjMatrix;
uniform float u_nearPlaneGate;
uniform float u_fadeOutDist;
uniform vec3 u_lightDir;
uniform vec4 u_lightCol;
uniform vec4 u_ambientCol;
uniform vec3 u_spotlightDir;
uniform vec3 u_spotlightPos;
uniform vec4 u_spotlightCol;
uniform float u_spotlightFallOff;
uniform float u_spotlightCutOff;
uniform vec4 u_pickingLocation[2];
in vec3 v_worldPosition;
in vec3 v_normal;
in float v_intensity;
in float v_depth;
out vec4 fragColour;

const mat4 dither = mat4(1.0, 9.0, 3.0, 11.0, 13.0, 5.0, 15.0, 7.0, 4.0, 12.0, 2.0, 10.0, 16.0, 8.0, 14.0, 6.0) / 17.0;

void main()
{
    // Voxels close to the eye fade out through an ordered stipple instead of
    // blending, so they need no sorting.
    float alpha = 1.0;
    if (v_depth < u_nearPlaneGate + u_fadeOutDist)
        alpha = clamp(v_depth - u_nearPlaneGate, 0.0, u_fadeOutDist) / u_fadeOutDist;
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    if (alpha < 1.0 - 0.0001 && alpha - dither[pixel.x % 4][pixel.y % 4] < 0.3)
        discard;

    vec3 colour = texture(u_paletteTexture, vec2(v_intensity, 0.0)).rgb;
    vec3 n = normalize(v_normal);
    vec3 sun = max(dot(n, u_lightDir), 0.0) * u_lightCol.rgb;

    vec3 spot = vec3(0.0);
    vec3 toLight = u_spotlightPos - v_worldPosition;
    float d = length(toLight);
    float cosTheta = dot(toLight / max(d, 1e-6), u_spotlightDir);
    if (cosTheta >= u_spotlightCutOff) {
        float attenuation = 1.0 / (1.0 + 0.045 * d + 0.0075 * d * d);
        float penumbra = cosTheta > u_spotlightFallOff ? 1.0
            : 1.0 - (u_spotlightFallOff - cosTheta) / (u_spotlightFallOff - u_spotlightCutOff);
        spot = max(dot(n, u_spotlightDir), 0.0) * u_spotlightCol.rgb * attenuation * penumbra;
    }

    vec3 glow = vec3(0.0);
    for (int i = 0; i < 2; ++i) {
        float e = distance(u_pickingLocation[i].xyz, v_worldPosition);
        if (u_pickingLocation[i].w > 0.5 && e < 0.3)
            glow += vec3(1.0, 1.0, 0.0) * (0.3 - e) / 0.3;
    }
    glow = clamp(glow, 0.0, 1.0);

    bool shadowed = false;
    if (u_shadowEnabled > 0.5) {
        vec4 s = u_shadowViewProjMatrix * vec4(v_worldPosition, 1.0);
        vec2 uv = (s.xy / s.w + 1.0) / 2.0;
        if (all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0))))
            shadowed = texture(u_shadowMap, uv).r < s.z;
    }
    vec3 light = u_ambientCol.rgb + sun + (shadowed ? vec3(0.0) : spot);
    fragColour = vec4(light * colour + glow, 1.0);
}
