#version 330
uniform sampler2D theTexture;
uniform vec4 modelCol = vec4(1.0);
in vec2 texCoord;
out vec4 fragColour;

void main()
{
    fragColour = texture(theTexture, texCoord) * modelCol;
}
