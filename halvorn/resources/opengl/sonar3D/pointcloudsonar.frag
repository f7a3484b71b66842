#version 330
uniform sampler2D u_paletteTexture;
uniform float u_dynamicMinimum;
uniform float u_dynamicMaximum;
uniform float u_gain;
in float v_intensity;
out vec4 fragColour;

void main()
{
    float u = v_intensity;
    if (u < u_dynamicMinimum / 255.0)
        u = 0.0;
    else if (u_dynamicMaximum > 0.0 && u_dynamicMaximum < 255.0)
        u = u * 255.0 / u_dynamicMaximum;
    fragColour = vec4(texture(u_paletteTexture, vec2(u, 0.0)).rgb * u_gain, 1.0);
}
