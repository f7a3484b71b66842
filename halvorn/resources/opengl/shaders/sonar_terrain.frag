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
    gl_FragColor = vec4(texture2D(paletteTexture, vec2(i, 0.0)).rgb, 1.0);
}
