#version 330
uniform vec4 colour;
// Grid lines fade out between these eye distances, so the far grid does not
// turn into a solid sheet.
uniform float fadeNear = 500.0;
uniform float fadeFar = 5000.0;
in float eyeDistance;
out vec4 fragColour;

void main()
{
    float fade = 1.0 - clamp((eyeDistance - fadeNear) / max(fadeFar - fadeNear, 1e-6), 0.0, 1.0);
    if (fade <= 0.0)
        discard;
    fragColour = vec4(colour.rgb, colour.a * fade);
}
