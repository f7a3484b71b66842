#pragma once
// The tracked-target sentence an imaging sonar sends on its serial data
// output while tracking runs, and the tracking text inside it.

#include <QDateTime>
#include <QString>

#include <optional>
#include <string>

namespace gui::lumora {

// The tracked target the text carries: position (already in the chosen
// frame) and the tracker's two size values.
struct TrackedTargetText {
    double x = 0.0;
    double y = 0.0;
    double sizeA = 0.0;
    double sizeB = 0.0;
};

// "<device id>,<transmitting 0/1>,<target 0/1>,x,y,a,b", numbers with two
// decimals; four zeros without a target.
QString trackingText(unsigned deviceId, bool transmitting, const std::optional<TrackedTargetText>& target);

// "$PKRVTR,ddMMyyyy,HHmmss.z,<tracking text>*HH\r\n" at the given local time.
std::string pkrvtrSentence(const QDateTime& localTime, const QString& trackingText);

} // namespace gui::lumora
