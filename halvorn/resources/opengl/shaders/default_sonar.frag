#version 110
uniform sampler2D sonarTexture;
uniform sampler2D paletteTexture;
uniform float gain;
uniform float alpha;
uniform float dynamicMinimum;
uniform float dynamicMaximum;
uniform vec2 areaMin;
uniform vec2 areaMax;
varying vec2 uv;

void main()
{
    vec4 sample = texture2D(sonarTexture, uv);
    float s = sample.r;
    if (s < dynamicMinimum / 255.0)
        s = 0.0;
    else if (dynamicMaximum > 0.0 && dynamicMaximum < 255.0)
        s = s * 255.0 / dynamicMaximum;
    // The part another image shows (the acoustic zoom) is left out.
    if (areaMin.x < areaMax.x && areaMin.y < areaMax.y && all(greaterThanEqual(uv, areaMin)) && all(lessThan(uv, areaMax)))
        discard;
    // The palette's 256 entries are read at their centres: with the palette's
    // repeating wrap, 1.0 itself would fetch entry 0, the darkest.
    s = clamp(s, 0.0, 1.0);
    vec4 colour = texture2D(paletteTexture, vec2((s * 255.0 + 0.5) / 256.0, sample.g));
    gl_FragColor = vec4(colour.rgb * gain, alpha);
    // Of overlapping images the brighter sample wins.
    gl_FragDepth = clamp(gl_FragCoord.z - s / 255.0 * 0.001, 0.0, 1.0);
}
