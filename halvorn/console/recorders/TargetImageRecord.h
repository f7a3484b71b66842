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
// blocks (8-bit). False, leaving the frame alone, when the main block is not
// made of whole rows of its beams. A record without an image (no beams, no
// range lines or no pixels) gives only the sonar's id, the geometry, the range
// compression, the gain and the chirp flag; the frame keeps the rest. The
// zoom window takes its size from its geometry and its pixels only when
// there are exactly as many.
bool targetImageFromRecord(const VQF::GLogTargetImage& record, CTgtImg& frame);

} // namespace console
