#version 330
uniform sampler2D u_spriteTexture;
uniform sampler2D u_paletteTexture;
uniform float u_dynamicMinimum;
uniform float u_dynamicMaximum;
uniform float u_nearPlaneGate;
uniform float u_fadeOutDist;
// 1 while the opaque sprites are drawn, 0 while the see-through ones are.
uniform float u_writeSolids;
in vec2 v_texCoord;
in float v_intensity;
in float v_depth;
layout(location = 0) out vec4 accumulation;
layout(location = 1) out float revealage;

void main()
{
    float alpha = texture(u_spriteTexture, v_texCoord).a;
    if (v_depth < u_nearPlaneGate + u_fadeOutDist)
        alpha *= clamp(v_depth - u_nearPlaneGate, 0.0, u_fadeOutDist) / u_fadeOutDist;
    bool transparent = alpha < 1.0 - 1e-7;

    float u = v_intensity;
    if (u < u_dynamicMinimum / 255.0)
        u = 0.0;
    else if (u_dynamicMaximum > 0.0 && u_dynamicMaximum < 255.0)
        u = u * 255.0 / u_dynamicMaximum;
    vec3 colour = texture(u_paletteTexture, vec2(u, 0.0)).rgb;

    if (u_writeSolids >= 0.5) {
        if (transparent)
            discard;
        accumulation = vec4(colour, 1.0);
        revealage = 1.0;
        return;
    }
    if (!transparent)
        discard;
    // Weighted blended transparency: nearer and brighter fragments weigh more,
    // so the result needs no sorting.
    float brightest = max(max(colour.r, colour.g), colour.b);
    float w = max(min(1.0, brightest * alpha), alpha) * clamp(0.03 / (0.00001 + pow(v_depth / 2.0, 4.0)), 0.01, 3000.0);
    accumulation = vec4(colour * alpha, alpha) * w;
    revealage = alpha;
}
