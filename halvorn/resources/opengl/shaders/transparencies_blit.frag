#version 420
layout(binding = 0, r32ui) uniform readonly uimage2D headIndex;
layout(binding = 1, rg32ui) uniform readonly uimageBuffer nextIndex;
layout(binding = 2, rgba8) uniform readonly imageBuffer fragmentColours;
uniform sampler2D framebufferTex;
uniform sampler2D depthTex;
uniform vec2 fragCoordScale;
in vec2 texCoord;
out vec4 fragColour;

const int kMaxFragments = 48;

void main()
{
    float solidDepth = texture(depthTex, texCoord).r;
    uint index = imageLoad(headIndex, ivec2(gl_FragCoord.xy * fragCoordScale)).r;
    uvec2 collected[kMaxFragments];
    int count = 0;
    while (index != 0u && count < kMaxFragments) {
        uvec2 link = imageLoad(nextIndex, int(index)).rg;
        if (float(link.y) / 10000.0 < solidDepth)
            collected[count++] = uvec2(link.y, index);
        index = link.x;
    }
    if (count == kMaxFragments) {
        fragColour = vec4(0.0, 1.0, 0.0, 1.0);
        return;
    }
    // Farthest first.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (collected[j].x > collected[i].x) {
                uvec2 swap = collected[i];
                collected[i] = collected[j];
                collected[j] = swap;
            }
    vec4 colour = texture(framebufferTex, texCoord);
    for (int i = 0; i < count; ++i) {
        vec4 fragment = imageLoad(fragmentColours, int(collected[i].y));
        colour.rgb = mix(colour.rgb, fragment.rgb, fragment.a);
        colour.a = mix(colour.a, fragment.a, fragment.a);
    }
    fragColour = colour;
}
