#version 120
uniform sampler2D paletteTexture;
uniform float dynamicMinimum;
uniform float dynamicMaximum;
varying float intensity;

void main()
{
    float i = intensity;
    if (i < dynamicMinimum / 255.0)
        i = 0.0;
    else if (dynamicMaximum > 0.0)
        i = i * 255.0 / dynamicMaximum;
    // The palette's 256 entries are read at their centres: with the palette's
    // repeating wrap, 1.0 itself would fetch entry 0, the darkest.
    i = clamp(i, 0.0, 1.0);
    gl_FragColor = vec4(texture2D(paletteTexture, vec2((i * 255.0 + 0.5) / 256.0, 0.0)).rgb, 1.0);
}
