#pragma once
// Keys that the mechanical sonar and the sub-bottom profiler write alike.

#include "devicesettings/HeadParameters.h"

#include "application/geodesy/ChartTypes.h"

#include <cstdint>

namespace devset {

class NodeReader;
class NodeWriter;

// "txN_loFreq", "txN_hiFreq", "rxN_loFreq", "rxN_hiFreq".
void putFrequencies(NodeWriter& w, const ParamsBInfo& head);
void readFrequencies(const NodeReader& r, ParamsBInfo& head);

// The A/D spans and low levels, the gains, slopes and slope delays per channel.
void putGainsAndSlopes(NodeWriter& w, const ParamsBInfo& head);
void readGainsAndSlopes(const NodeReader& r, ParamsBInfo& head);

// The older key "useFixedReference_on" wins over "position_reference": true
// gives 1, false 0.
std::int32_t readPositionReference(const NodeReader& r, std::int32_t current);

// Latitude and longitude taken as they are, without range checks.
void readPosition(const NodeReader& r, const char* latitudeKey, const char* longitudeKey, app::CLatLong& position);

} // namespace devset
