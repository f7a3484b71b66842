#version 330
// A fragment of a column's place in the kept waterfall picture takes its
// colour from the column's raw scan: the scan is cut to the points the column
// has at this scale (each point the peak of the samples nearest it), the
// level between two points is read off the line joining them, and the level
// goes through the dynamic range and the palette. Places whose slot holds
// another column, and rows outside the scan's window, are black.
uniform usampler2D uScans;        // a row of raw samples per slot
uniform isampler2D uColumns;      // per slot: (sequence, samples, points, 0), (start mm, end mm, 0, 0)
uniform sampler2D paletteTexture;
uniform int uTurn;                // the sequence number of place 0
uniform int uSlots;
uniform int uTraceWidth;
uniform float uRangeBottom;       // millimetres at the picture's bottom and top edges
uniform float uRangeTop;
uniform float uRows;
uniform float uDynamicMin;
uniform float uDynamicMax;
out vec4 fragColour;

// The first sample whose nearest point is k: sample j lies nearest point
// (2j(points - 1) + samples - 1) / (2(samples - 1)), rounded down.
int firstSample(int k, int samples, int points)
{
    if (k <= 0)
        return 0;
    int a = (2 * k - 1) * (samples - 1);
    int b = 2 * (points - 1);
    return (a + b - 1) / b;
}

float peak(int slot, int k, int samples, int points)
{
    if (points == samples)
        return float(texelFetch(uScans, ivec2(k, slot), 0).r);
    int from = firstSample(k, samples, points);
    int to = k + 1 >= points ? samples : firstSample(k + 1, samples, points);
    uint level = 0u;
    for (int j = from; j < to; ++j)
        level = max(level, texelFetch(uScans, ivec2(j, slot), 0).r);
    return float(level);
}

void main()
{
    fragColour = vec4(0.0, 0.0, 0.0, 1.0);
    int sequence = uTurn + int(gl_FragCoord.x) / uTraceWidth;
    if (sequence < 0)
        return;
    int slot = sequence % uSlots;
    ivec4 column = texelFetch(uColumns, ivec2(0, slot), 0);
    ivec4 window = texelFetch(uColumns, ivec2(1, slot), 0);
    int samples = column.y;
    int points = column.z;
    if (column.x != sequence || points < 2)
        return;
    float start = float(window.x);
    float step = (float(window.y) - start) / float(points - 1);
    float mm = uRangeBottom + gl_FragCoord.y * (uRangeTop - uRangeBottom) / uRows;
    float p = (mm - start) / step;
    // A row on a point shows the point's own level, not one rounded off the line.
    if (abs(p - round(p)) < 1.0e-3)
        p = round(p);
    if (!(p >= 0.0 && p <= float(points - 1)))
        return;
    int k = min(int(floor(p)), points - 2);
    float intensity = mix(peak(slot, k, samples, points), peak(slot, k + 1, samples, points), p - float(k));

    float i = intensity / 127.0;
    if (i < uDynamicMin / 127.0)
        i = 0.0;
    else if (uDynamicMax < 127.0)
        i = i * 127.0 / uDynamicMax;
    vec3 colour = texture(paletteTexture, vec2(i, i)).rgb;
    fragColour = vec4(pow(colour, vec3(1.0 / 2.2)), 1.0);
}
