#pragma once
// The parameter blocks a scanning-sonar head is sent, made from the
// settings records: the head parameters with their gain tail, the
// acoustic-zoom request, the processing configuration and the aux-port
// entry. The blocks' layouts are the back end's.

#include "console/devices/mechanical/records/HeadBlockLayouts.h"
#include "devicesettings/AuxPortLists.h"
#include "devicesettings/HeadParameters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mechsonar {

using ParamsBytes = std::array<std::uint8_t, kParamsBInfoSize>;
using GainBytes = std::array<std::uint8_t, kGainBInfoSize>;
using ZoomBytes = std::array<std::uint8_t, kZoomParamsInfoSize>;

ParamsBytes encodeParams(const devset::ParamsBInfo& params);
devset::ParamsBInfo decodeParams(const ParamsBytes& bytes);
// The gain tail alone (bytes 51..66 of the parameter block).
GainBytes encodeGain(const devset::ParamsBInfo& params);
ZoomBytes encodeZoom(const devset::ZoomParamsInfo& zoom);
devset::ZoomParamsInfo decodeZoom(const ZoomBytes& bytes);

// Copies the text into the slot, cut to leave its NUL.
void putText(char (&slot)[kTextSlot], const std::string& text);
std::string textOf(const char (&slot)[kTextSlot]);

struct SonarConfigSources {
    std::string headingSource;
    std::string gpsSource;
    std::string sosSource;
    std::int32_t modemSource = 0;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float zOffset = 0.0f;
    std::string name;
};
SonarConfigBlock makeSonarConfigBlock(const SonarConfigSources& sources);
SonarAuxConfigBlock makeAuxConfigBlock(const devset::SonarAuxConfig& entry);

} // namespace mechsonar
