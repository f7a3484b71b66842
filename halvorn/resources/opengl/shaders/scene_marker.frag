#version 330
uniform sampler2D theTexture;
uniform vec4 colour;
in vec2 texCoord;
out vec4 fragColour;

void main()
{
    // The icon's shape comes from its alpha, its tint from the marker colour.
    vec4 texel = texture(theTexture, texCoord);
    if (texel.a == 0.0)
        discard;
    fragColour = texel * colour;
}
