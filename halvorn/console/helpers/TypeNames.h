#pragma once
// Type names of recorded client data that the .ecd recorder treats as images.

#include <string_view>

namespace console {

bool isCompressedOpenCvMatType(std::string_view typeName);
// True for both the plain and the compressed image type.
bool isOpenCvMatType(std::string_view typeName);

} // namespace console
