#pragma once
// The fixed table of video codecs the recorder offers: display name and
// four-character code.

#include <array>
#include <string>

namespace app {

struct VideoCodec {
    std::string name;
    char code[5] = {0, 0, 0, 0, 0};   // four characters and a terminating zero
};

struct VideoCodecRow {
    const char* name;
    const char* code;
};

// Ends with a row whose name is empty.
const std::array<VideoCodecRow, 9>& videoCodecTable();

} // namespace app
