#version 110
uniform sampler2D sonarTexture;
uniform sampler2D paletteTexture;
uniform float gain;
uniform float dynamicMinimum;
uniform float dynamicMaximum;
varying vec2 uv;

void main()
{
    vec4 sample = texture2D(sonarTexture, uv);
    float i = sample.r;
    if (i < dynamicMinimum / 255.0)
        i = 0.0;
    else if (dynamicMaximum > 0.0 && dynamicMaximum < 255.0)
        i = i * 255.0 / dynamicMaximum;
    vec4 colour = texture2D(paletteTexture, vec2(i, sample.g));
    gl_FragColor = vec4(colour.rgb * gain, 1.0);
    // Of overlapping images the stronger returns lie in front.
    gl_FragDepth = clamp(gl_FragCoord.z - i / 255.0 * 0.001, 0.0, 1.0);
}
