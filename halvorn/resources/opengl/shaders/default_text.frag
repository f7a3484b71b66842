#version 120
uniform sampler2D tex;
uniform vec4 color;
varying vec2 texpos;

void main()
{
    // Only the glyphs' own pixels take the text's depth: the empty rest of a
    // glyph's quad would hide what a later renderer draws behind the text
    // (another device's image in a shared view) and show the background there.
    float coverage = texture2D(tex, texpos).r;
    if (coverage < 1.0 / 255.0)
        discard;
    gl_FragColor = vec4(1.0, 1.0, 1.0, coverage) * color;
    // Just in front of the image the text labels.
    gl_FragDepth = clamp(gl_FragCoord.z - 0.0011, 0.0, 1.0);
}
