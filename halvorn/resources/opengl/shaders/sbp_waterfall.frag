#version 330
uniform sampler2D uPaletteTexture;
uniform float uDynamicMin;
uniform float uDynamicMax;
uniform float uMaxIntensity;
uniform int uIsLowFrequency;
in vec2 intensities;
out vec4 fragColour;

void main()
{
    float level = uIsLowFrequency != 0 ? intensities.x : intensities.y;
    float i = level / uMaxIntensity;
    if (i < uDynamicMin / uMaxIntensity)
        i = 0.0;
    else if (uDynamicMax < uMaxIntensity)
        i = i * uMaxIntensity / uDynamicMax;
    vec3 colour = texture(uPaletteTexture, vec2(i, 0.5)).rgb;
    fragColour = vec4(pow(colour, vec3(1.0 / 2.2)), 1.0);
}
