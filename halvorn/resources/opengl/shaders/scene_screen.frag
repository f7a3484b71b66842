#version 330
uniform sampler2D uTexture1;
in vec2 texCoord;
out vec4 fragColour;

void main()
{
    fragColour = vec4(texture(uTexture1, texCoord).rgb, 1.0);
}
