#version 330
// A pixel of a profiler waterfall pane takes its colour from the raw samples
// of the trace whose column covers it: the pixel's column names the trace's
// row in the sample texture (or none), the pixel's row gives an echo time,
// the level there is read off the line joining the two samples either side,
// and the level goes through the dynamic range and the palette. Pixels no
// trace covers, and echo times outside the trace, are black.
uniform usampler2D uSamples;      // a row per trace slot: channel 1 in [0, uSlots), channel 2 in [uSlots, 2 uSlots)
uniform sampler2D uColumns;       // per pixel column: (slot, samples, ms per sample, 1 when a trace covers it)
uniform sampler2D uPaletteTexture;
uniform int uSlots;
uniform int uSecondChannel;
uniform float uBottomMs;          // the echo time at the pane's bottom edge
uniform float uSpanMs;
uniform float uRows;
uniform float uDynamicMin;
uniform float uDynamicMax;
uniform float uMaxIntensity;
out vec4 fragColour;

float level(int row, int sample)
{
    return float(texelFetch(uSamples, ivec2(sample, row), 0).r);
}

void main()
{
    fragColour = vec4(0.0, 0.0, 0.0, 1.0);
    vec4 column = texelFetch(uColumns, ivec2(int(gl_FragCoord.x), 0), 0);
    int samples = int(column.y);
    if (column.w < 0.5 || samples < 2)
        return;
    // Sample j stands at (j + 1) sample intervals.
    float echo = uBottomMs - gl_FragCoord.y * uSpanMs / uRows;
    float p = echo / column.z - 1.0;
    if (!(p >= 0.0 && p <= float(samples - 1)))
        return;
    int k = min(int(floor(p)), samples - 2);
    int row = int(column.x) + (uSecondChannel != 0 ? uSlots : 0);
    float intensity = mix(level(row, k), level(row, k + 1), p - float(k));

    float i = intensity / uMaxIntensity;
    if (i < uDynamicMin / uMaxIntensity)
        i = 0.0;
    else if (uDynamicMax < uMaxIntensity)
        i = i * uMaxIntensity / uDynamicMax;
    vec3 colour = texture(uPaletteTexture, vec2(i, 0.5)).rgb;
    fragColour = vec4(pow(colour, vec3(1.0 / 2.2)), 1.0);
}
