#version 330
uniform sampler2D u_paletteTexture;
uniform float u_nearPlaneGate;
uniform float u_farPlaneGate;
uniform float u_fadeOutDist;
in float intensity;
in float eyeDistance;
out vec4 fragColour;

void main()
{
    if (eyeDistance < u_nearPlaneGate || eyeDistance > u_farPlaneGate)
        discard;
    // Farther points are darker, so the live view reads as depth.
    float darkening = (eyeDistance - u_nearPlaneGate) / (u_farPlaneGate - u_nearPlaneGate);
    vec3 colour = texture(u_paletteTexture, vec2(intensity, 0.0)).rgb * (1.0 - darkening);
    float alpha = 1.0;
    if (eyeDistance < u_nearPlaneGate + u_fadeOutDist)
        alpha = clamp(eyeDistance - u_nearPlaneGate, 0.0, u_fadeOutDist) / u_fadeOutDist;
    fragColour = vec4(colour, alpha);
}
