#version 330
uniform sampler2D theTexture;
// The chart's transparency as set in the chart panel.
uniform float alpha = 1.0;
in vec2 texCoord;
out vec4 fragColour;

void main()
{
    // Texture coordinates outside the tile belong to a neighbour.
    if (any(lessThan(texCoord, vec2(0.0))) || any(greaterThan(texCoord, vec2(1.0))))
        discard;
    vec4 texel = texture(theTexture, texCoord);
    if (texel.a == 0.0)
        discard;
    fragColour = vec4(texel.rgb, texel.a * alpha);
}
