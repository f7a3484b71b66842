#pragma once
// One readable line for each back-end message a console client receives.

#include <cstdint>
#include <string>

namespace VQF {
class GLogTargetImage;
}

namespace consoleclient {

// What the line of an image adds: its running number on its node and the
// rate of the node's latest images by their ping times (0 while there are
// too few to tell).
struct ImageCount {
    uint64_t number = 0;
    double ratePerSecond = 0.0;
};

// The sonar image a message carries: a live one (type 32), one replayed from
// a log set (33, node 242) or from an .ecd file (4, node 243; converted into
// `scratch`). Null for any other message.
const VQF::GLogTargetImage* imageIn(int32_t node, int32_t type, int32_t length, const uint8_t* data,
                                    VQF::GLogTargetImage& scratch);

std::string describeMessage(int32_t node, int32_t type, int32_t length, const uint8_t* data,
                            const ImageCount& image = {});

} // namespace consoleclient
