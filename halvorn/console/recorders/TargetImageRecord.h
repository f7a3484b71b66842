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

// The frame of a target-image record: the inverse of the above, with the
// beam counts taken from the geometry and the range counts from the pixel
// blocks (8-bit). False, leaving the frame alone, when a block is not made of
// whole rows of its beams.
bool targetImageFromRecord(const VQF::GLogTargetImage& record, CTgtImg& frame);

} // namespace console
