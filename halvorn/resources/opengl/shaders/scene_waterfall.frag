#version 330
uniform sampler2D paletteTexture;
uniform float dynamicMinimum = 0.0;
uniform float dynamicMaximum = 255.0;
uniform float alpha = 1.0;
in float intensity;
out vec4 fragColour;

void main()
{
    float i = intensity / 255.0;
    if (i < dynamicMinimum / 255.0)
        i = 0.0;
    else if (dynamicMaximum > 0.0 && dynamicMaximum < 255.0)
        i = i * 255.0 / dynamicMaximum;
    fragColour = vec4(texture(paletteTexture, vec2(i, 0.5)).rgb, alpha);
}
