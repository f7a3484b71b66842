#pragma once
// The texts and switches the imaging sonar's settings panel derives from the
// sonar's status record: operational state, temperatures, link, packet
// counts, addresses, powered time and the firmware-update indicator. Pure
// functions of the record and plain flags; any thread.

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <QString>

#include <cstdint>
#include <utility>

namespace gui::lumora_panel {

using StatusRecord = VQF::LumoraStatusRecord;

// Field views of the record (the record keeps them in raw arrays).
namespace status {
double temperature(const StatusRecord& r, int t);        // T0..T3
double psuTemperature(const StatusRecord& r);
double fpgaTemperature(const StatusRecord& r);
double txTemperature(const StatusRecord& r);
double frontEndTemperature(const StatusRecord& r, int a); // A0..A7
std::uint32_t packetsReceived(const StatusRecord& r);
std::uint32_t packetsResent(const StatusRecord& r);
std::uint32_t packetsDropped(const StatusRecord& r);
std::uint32_t packetsLost(const StatusRecord& r);
std::uint32_t sonarAddress(const StatusRecord& r);
std::uint32_t surfaceAddress(const StatusRecord& r);
std::uint32_t subnetMask(const StatusRecord& r);
std::uint16_t linkWord(const StatusRecord& r);
int headNumber(const StatusRecord& r);                   // 0 single sonar, 1-3 in a group
bool pingsBroadcast(const StatusRecord& r);
} // namespace status

struct OperationalStatus {
    QString text;
    bool applyPendingAddress = false;   // re-address the sonar with the pending address, then clear it
};
// `pendingAddress` is the address the user programmed while status broadcast
// was on (0 = none).
OperationalStatus operationalStatus(const StatusRecord& r, bool alive, bool transmitting, bool imageReceived,
                                    std::uint32_t pendingAddress);

// The internal and amplifier temperature lines of one sonar.
std::pair<QString, QString> temperatureLines(const StatusRecord& r, int deviceType);
// The same for the three heads of a group.
std::pair<QString, QString> groupTemperatureLines(const StatusRecord& h1, const StatusRecord& h2,
                                                  const StatusRecord& h3);

struct LinkStatus {
    QString lineText;            // "Ethernet", "VDSL", "RS232"...
    QString ethernetSpeed;       // lineEdit_EthernetSpeed
    QString linkSpeed;           // lineEdit_LinkSpeed
    QString linkQuality;         // lineEdit_LinkQuality
    bool serialPageEnabled = true;
    bool showVdslNoise = false;
    bool hideH264 = false;
    bool serial = false;         // the text goes to lineEdit_LineType, else to connection item 0
};
LinkStatus linkStatus(const StatusRecord& r, bool hasSerialLink, bool hasVdslNoiseLevel);

QString packetCountsText(std::uint64_t received, std::uint64_t dropped, std::uint64_t resent, std::uint64_t lost);
QString packetCountsText(const StatusRecord& r);
QString groupPacketCountsText(const StatusRecord& h1, const StatusRecord& h2, const StatusRecord& h3);
// W1, W2, W3 high byte first: "00:11:22:33:44:55".
QString macAddressText(std::uint16_t w1, std::uint16_t w2, std::uint16_t w3);
QString macAddressText(const StatusRecord& r);
// Seconds since power-on as a time of day, "hh:mm:ss.zzz" (modulo one day).
QString poweredTimeText(std::uint64_t seconds);
// An image time (seconds since 1970) as the UTC time of day, "hh:mm:ss.zzz".
QString imageTimeText(double imageTime);

struct FirmwareIndicatorInputs {
    bool passive = false;
    bool hasFirmwareFiles = false;
    bool updateNeeded = false;
    int deviceType = 0;
    std::uint16_t fileComponent2Version = 0;  // major in the high byte
    bool engineeringMode = false;
};
struct FirmwareIndicator {
    bool warning = false;        // the warning icon on the button and the General tab
    bool buttonVisible = false;
};
FirmwareIndicator firmwareIndicator(const StatusRecord& r, const FirmwareIndicatorInputs& in);

} // namespace gui::lumora_panel
