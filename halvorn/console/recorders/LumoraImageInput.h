#pragma once
// The recorders' reading of the imaging sonar's image message: its payload
// is the log record itself.

#include "console/recorders/SonarImageInput.h"

namespace console {

class LumoraImageInput : public SonarImageInput {
public:
    bool toFrame(const uint8_t* message, uint32_t length, CTgtImg& frame) const override;
    bool toRecord(const uint8_t* message, uint32_t length, VQF::GLogTargetImage& record) const override;
};

} // namespace console
