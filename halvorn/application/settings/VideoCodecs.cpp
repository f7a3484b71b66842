/*
 * Keeps the codec table in a function-local static, so the returned reference stays valid. The
 * nine rows include the empty closing one: adding a codec changes the array size here and in the
 * header.
 */
#include "application/settings/VideoCodecs.h"

namespace app {

const std::array<VideoCodecRow, 9>& videoCodecTable()
{
    static const std::array<VideoCodecRow, 9> table{{
        {"XVID MPEG-4", "XVID"},
        {"MPEG-4", "MP42"},
        {"Motion JPEG", "MJPG"},
        {"Windows Media Video V7", "wmv1"},
        {"Windows Media Video V8", "wmv2"},
        {"Uncompressed Video", "IYUV"},
        {"MPEG-4(2)", "mp4v"},
        {"MPEG-2", "mp2v"},
        {"", ""},
    }};
    return table;
}

} // namespace app
