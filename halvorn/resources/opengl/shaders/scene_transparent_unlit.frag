#version 420
// Appends the fragment to its pixel's list instead of writing a colour; the
// blit pass sorts and blends the lists.
layout(binding = 0, offset = 0) uniform atomic_uint nextFragment;
layout(binding = 0, r32ui) uniform coherent uimage2D headIndex;
layout(binding = 1, rg32ui) uniform coherent uimageBuffer nextIndex;
layout(binding = 2, rgba8) uniform writeonly imageBuffer fragmentColours;
uniform vec4 modelCol;
// Fragments the list buffers hold; stores beyond them would be lost anyway.
uniform uint fragmentCapacity = 16588800u;

void main()
{
    uint index = atomicCounterIncrement(nextFragment);
    if (index < fragmentCapacity) {
        uint previous = imageAtomicExchange(headIndex, ivec2(gl_FragCoord.xy), index);
        imageStore(nextIndex, int(index), uvec4(previous, uint(gl_FragCoord.z * 10000.0), 0u, 0u));
        imageStore(fragmentColours, int(index), clamp(modelCol, 0.0, 1.0));
    }
    discard;
}
