#version 330
// A chart picture on the seafloor, clipped to the square of gridSize around
// the vehicle; colour.x scales its opacity, colour.y above 0.5 turns it grey.
uniform sampler2D theTexture;
uniform vec2 gridSize;
uniform vec2 colour;
in vec2 texCoord;
in vec3 worldPosition;
out vec4 fragColour;

void main()
{
    if (abs(worldPosition.x) > gridSize.x / 2.0 || abs(worldPosition.z) > gridSize.y / 2.0)
        discard;
    vec4 texel = texture(theTexture, texCoord);
    if (texel.a == 0.0)
        discard;
    vec3 rgb = texel.rgb;
    if (colour.y > 0.5)
        rgb = vec3(dot(rgb, vec3(0.3, 0.59, 0.11)));
    fragColour = vec4(rgb, texel.a * colour.x);
}
