#version 330
uniform sampler2D paletteTexture;
uniform float uDynamicMin;
uniform float uDynamicMax;
in float intensity;
out vec4 fragColour;

void main()
{
    float i = intensity / 127.0;
    if (i < uDynamicMin / 127.0)
        i = 0.0;
    else if (uDynamicMax < 127.0)
        i = i * 127.0 / uDynamicMax;
    vec3 colour = texture(paletteTexture, vec2(i, i)).rgb;
    fragColour = vec4(pow(colour, vec3(1.0 / 2.2)), 1.0);
}
