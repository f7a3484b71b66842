#version 330
uniform sampler2D u_spriteTexture;
uniform float u_nearPlaneGate;
uniform float u_fadeOutDist;
in vec2 v_texCoord;
in float v_intensity;
in float v_depth;
out vec4 fragColour;

const mat4 dither = mat4(1.0, 9.0, 3.0, 11.0, 13.0, 5.0, 15.0, 7.0, 4.0, 12.0, 2.0, 10.0, 16.0, 8.0, 14.0, 6.0) / 17.0;

void main()
{
    float alpha = texture(u_spriteTexture, v_texCoord).a;
    if (v_depth < u_nearPlaneGate + u_fadeOutDist)
        alpha *= clamp(v_depth - u_nearPlaneGate, 0.0, u_fadeOutDist) / u_fadeOutDist;
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    if (alpha < 1.0 && alpha - dither[pixel.x % 4][pixel.y % 4] < 0.3)
        discard;
    // The eye depth, for the colour pass to find the sprites' outlines.
    fragColour = vec4(v_depth, 0.0, 0.0, 1.0);
}
