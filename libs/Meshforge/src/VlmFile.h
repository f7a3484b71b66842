#pragma once
// Writing a model as a ".vlm" file: the words 0, index count, 20, value
// count, 20 + 4 * index count, then the indices and the values, all 32-bit
// little-endian. The bytes go to a temporary file in the target's folder that
// is renamed over the target once complete, so no partial file is ever left.

#include <cstdint>
#include <string>

namespace meshforge {

bool writeVlmFile(const std::string& path, const std::uint32_t* indices, std::uint32_t indexCount, const float* values,
                  std::uint32_t valueCount);

} // namespace meshforge
