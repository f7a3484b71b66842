#version 330
#extension GL_ARB_shading_language_420pack : enable
// The renderer binds the two textures on units 0 and 1 without setting the
// samplers, so the units are fixed here.
#ifdef GL_ARB_shading_language_420pack
layout(binding = 0) uniform sampler2D accumulationTexture;
layout(binding = 1) uniform sampler2D revealageTexture;
#else
uniform sampler2D accumulationTexture;
uniform sampler2D revealageTexture;
#endif
in vec2 v_texCoord;
out vec4 fragColour;

void main()
{
    float revealage = texture(revealageTexture, v_texCoord).r;
    // Nothing see-through was drawn here: the opaque image stays as it is.
    if (revealage >= 1.0)
        discard;
    vec4 accumulation = texture(accumulationTexture, v_texCoord);
    vec3 average = accumulation.rgb / max(accumulation.a, 1e-5);
    fragColour = vec4(average, 1.0 - revealage);
}
