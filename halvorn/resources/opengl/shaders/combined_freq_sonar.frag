#version 110
uniform sampler2D sonarTexture;
uniform sampler2D hiFreqTexture;
uniform sampler2D paletteTexture;
uniform float gain;
uniform float alpha;
uniform float dynamicMinimum;
uniform float dynamicMaximum;
uniform vec2 areaMin;
uniform vec2 areaMax;
uniform float blendDist;
uniform float blendRegionSize;
varying vec2 uv;
varying vec3 modelPosition;

float mapped(vec4 sample)
{
    float s = sample.r;
    if (s < dynamicMinimum / 255.0)
        s = 0.0;
    else if (dynamicMaximum > 0.0 && dynamicMaximum < 255.0)
        s = s * 255.0 / dynamicMaximum;
    return clamp(s, 0.0, 1.0);
}

vec4 paletteColour(vec4 sample)
{
    // The palette's 256 entries are read at their centres: with the palette's
    // repeating wrap, 1.0 itself would fetch entry 0, the darkest.
    vec4 colour = texture2D(paletteTexture, vec2((mapped(sample) * 255.0 + 0.5) / 256.0, sample.g));
    return vec4(colour.rgb * gain, alpha);
}

void main()
{
    if (areaMin.x < areaMax.x && areaMin.y < areaMax.y && all(greaterThanEqual(uv, areaMin)) && all(lessThan(uv, areaMax)))
        discard;
    vec4 low = texture2D(sonarTexture, uv);
    vec4 high = texture2D(hiFreqTexture, uv);
    // Near the head the high frequency shows, far out the low one, with a
    // blended band between them.
    float d = length(modelPosition);
    float nearEdge = blendDist - blendRegionSize / 2.0;
    if (d >= blendDist + blendRegionSize / 2.0)
        gl_FragColor = paletteColour(low);
    else if (d < nearEdge)
        gl_FragColor = paletteColour(high);
    else
        gl_FragColor = mix(paletteColour(high), paletteColour(low), (d - nearEdge) / blendRegionSize);
    gl_FragDepth = clamp(gl_FragCoord.z - mapped(low) / 255.0 * 0.001, 0.0, 1.0);
}
