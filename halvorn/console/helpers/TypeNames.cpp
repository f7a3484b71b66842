#include "console/helpers/TypeNames.h"

namespace console {

bool isCompressedOpenCvMatType(std::string_view typeName)
{
    return typeName == "CompressedOpenCvMat";
}

bool isOpenCvMatType(std::string_view typeName)
{
    return isCompressedOpenCvMatType(typeName) || typeName == "OpenCvMat";
}

} // namespace console
