#version 330
uniform sampler2D u_spriteTexture;
uniform sampler2D u_paletteTexture;
uniform sampler2D u_depthTexture;
uniform vec2 u_depthTextureSize;
uniform vec2 u_viewSize;
uniform float u_dynamicMinimum;
uniform float u_dynamicMaximum;
uniform float u_nearPlaneGate;
uniform float u_fadeOutDist;
in vec2 v_texCoord;
in float v_intensity;
in float v_depth;
out vec4 fragColour;

const mat4 dither = mat4(1.0, 9.0, 3.0, 11.0, 13.0, 5.0, 15.0, 7.0, 4.0, 12.0, 2.0, 10.0, 16.0, 8.0, 14.0, 6.0) / 17.0;

void main()
{
    float alpha = texture(u_spriteTexture, v_texCoord).a;
    if (v_depth < u_nearPlaneGate + u_fadeOutDist)
        alpha *= clamp(v_depth - u_nearPlaneGate, 0.0, u_fadeOutDist) / u_fadeOutDist;
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    if (alpha < 1.0 && alpha - dither[pixel.x % 4][pixel.y % 4] < 0.3)
        discard;

    float u = v_intensity;
    if (u < u_dynamicMinimum / 255.0)
        u = 0.0;
    else if (u_dynamicMaximum > 0.0 && u_dynamicMaximum < 255.0)
        u = u * 255.0 / u_dynamicMaximum;
    vec3 colour = texture(u_paletteTexture, vec2(u, 0.0)).rgb;

    // Near sprites get a dark edge where a neighbour lies well behind them.
    if (v_depth < 4.0) {
        vec2 centre = gl_FragCoord.xy / u_viewSize;
        vec2 step = 1.0 / u_depthTextureSize;
        bool edge = false;
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                if ((x != 0 || y != 0) && texture(u_depthTexture, centre + vec2(x, y) * step).r >= v_depth + 1.0)
                    edge = true;
        if (edge)
            colour *= 0.1;
    }
    fragColour = vec4(colour, 1.0);
}
