#pragma once
// A sonar frame as the log record of a target image.

#include <cstdint>

class CTgtImg;
namespace VQF {
class GLogTargetImage;
}

namespace console {

// Fills the record's main and zoom images from the frame, field for field the
// inverse of reading a record into a frame; zoom pixels only when the zoom
// window is enabled. Returns the frame's device id (the header is left alone).
uint16_t pingRecordFromTargetImage(const CTgtImg& frame, VQF::GLogTargetImage& record);

} // namespace console
