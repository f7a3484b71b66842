/*
 * Formats one status record, or three for a group of heads, into the texts of a status display:
 * state, temperatures, link, packet counts, hardware address, times and the firmware warning. The
 * small accessors in the status namespace tie the record's raw arrays to named readings, and the
 * formatters take most values through them. Nothing is stored or sent here; where a state calls
 * for action, such as applying a pending address, the result carries a flag for the caller.
 */
#include "devices/lumora/panel/LumoraStatusTexts.h"

#include "devices/lumora/panel/LumoraPanelRules.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace gui::lumora_panel {

namespace {

// Places of the readings and packet words in the record's raw arrays.
constexpr int kReadingPsu = 4;
constexpr int kReadingFpga = 5;
constexpr int kReadingTx = 6;
// First of eight consecutive front-end readings, 7 to 14. Indexes 0 to 3 are the general
// temperatures, reached without a constant.
constexpr int kReadingFrontEnd = 7;
constexpr int kPacketReceived = 0;
constexpr int kPacketResent = 2;
constexpr int kPacketDropped = 3;
constexpr int kPacketLost = 5;
constexpr int kSonarAddress = 7;
constexpr int kSurfaceAddress = 8;
constexpr int kSubnetMask = 9;

constexpr qint64 kMsPerDay = 86400000;

// Adds no percent sign; the callers pass temperatures, so 41.6 reads "42".
QString pct(double value)
{
    return QString::number(value, 'f', 0);
}

QString timeOfDay(qint64 milliseconds)
{
    // The C++ remainder keeps the sign of a negative dividend, so a day is added and the remainder
    // taken again: -1 becomes 86399999, shown as 23:59:59.999.
    const qint64 ms = ((milliseconds % kMsPerDay) + kMsPerDay) % kMsPerDay;
    // Formatted in UTC so that the local time zone does not shift the hours.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("hh:mm:ss.zzz"));
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

namespace status {
// The mask keeps the index inside the four general readings; an index of 5 wraps to 1 and does not
// run into the PSU reading.
double temperature(const StatusRecord& r, int t) { return r.readings[t & 3]; }
double psuTemperature(const StatusRecord& r) { return r.readings[kReadingPsu]; }
double fpgaTemperature(const StatusRecord& r) { return r.readings[kReadingFpga]; }
double txTemperature(const StatusRecord& r) { return r.readings[kReadingTx]; }
double frontEndTemperature(const StatusRecord& r, int a) { return r.readings[kReadingFrontEnd + (a & 7)]; }
std::uint32_t packetsReceived(const StatusRecord& r) { return r.packetWords[kPacketReceived]; }
std::uint32_t packetsResent(const StatusRecord& r) { return r.packetWords[kPacketResent]; }
std::uint32_t packetsDropped(const StatusRecord& r) { return r.packetWords[kPacketDropped]; }
std::uint32_t packetsLost(const StatusRecord& r) { return r.packetWords[kPacketLost]; }
std::uint32_t sonarAddress(const StatusRecord& r) { return r.packetWords[kSonarAddress]; }
std::uint32_t surfaceAddress(const StatusRecord& r) { return r.packetWords[kSurfaceAddress]; }
std::uint32_t subnetMask(const StatusRecord& r) { return r.packetWords[kSubnetMask]; }
std::uint16_t linkWord(const StatusRecord& r) { return r.statusFlags; }
// Bits 1 and 2 hold the number, so the result lies between 0 and 3.
int headNumber(const StatusRecord& r) { return (r.statusWord >> 1) & 3; }
bool pingsBroadcast(const StatusRecord& r) { return (r.typeWord & 0x04) != 0; }
} // namespace status

// The order of the tests is the priority. Both bootloader states come before the alive test and
// return at once, so they carry neither an alarm suffix nor the pending-address request.
OperationalStatus operationalStatus(const StatusRecord& r, bool alive, bool transmitting, bool imageReceived,
                                    std::uint32_t pendingAddress)
{
    OperationalStatus out;
    const std::uint32_t boot = r.bootState;
    const std::uint8_t bootByte = std::uint8_t(r.bootState2 & 0xFF);
    // Bit 0 must be set and bits 1 to 8 clear: 0x201 matches, while 0x003 goes on to the fallback
    // test.
    if ((boot & 0x1FF) == 1) {
        out.text = QStringLiteral("Bootloader booted");
        return out;
    }
    if ((boot & 0x2) || (bootByte & 0x2)) {
        out.text = QStringLiteral("Fallen back to Bootloader");
        return out;
    }
    if (!alive) {
        out.text = QStringLiteral("Disconnected");
        const std::uint32_t reported = status::sonarAddress(r);
        // Asked for only while the sonar is silent, and only when both addresses are known and
        // differ; zero stands for no address.
        out.applyPendingAddress = pendingAddress != 0 && reported != 0 && reported != pendingAddress;
    } else if (transmitting) {
        out.text = QStringLiteral("Online");
    } else if (status::surfaceAddress(r) != 0 && (status::linkWord(r) & 0x0C00) && !imageReceived) {
        out.text = QStringLiteral("Busy");
    } else {
        out.text = QStringLiteral("Offline");
    }
    // At most one suffix is added, over-temperature first. It also follows "Disconnected", where
    // it comes from the record passed in.
    if (r.alarmFlags & 0x1)
        out.text += QStringLiteral(" (Over temp)");
    else if (r.alarmFlags & 0x6)
        out.text += QStringLiteral(" (Out of water)");
    return out;
}

std::pair<QString, QString> temperatureLines(const StatusRecord& r, int deviceType)
{
    using namespace status;
    // Each pair takes two neighbouring front-end readings: two pairs cover 0 to 3, four pairs
    // cover all eight.
    const auto afePairs = [&r](int pairs) {
        QString text = QStringLiteral("AFE");
        for (int p = 0; p < pairs; ++p)
            text += QStringLiteral("[%1/%2]").arg(pct(frontEndTemperature(r, 2 * p)), pct(frontEndTemperature(r, 2 * p + 1)));
        return text;
    };
    const QString fpgaPair = QStringLiteral("FPGA[%1/%2] ").arg(pct(fpgaTemperature(r)), pct(temperature(r, 0)));
    const QString psuFpgaTx = QStringLiteral("PSU[%1] FPGA[%2] TX[%3]")
                                  .arg(pct(psuTemperature(r)), pct(fpgaTemperature(r)), pct(txTemperature(r)));
    const QString fpgaT2 = QStringLiteral("FPGA[%1] ").arg(pct(temperature(r, 2)));
    // The type decides what the general readings mean. Types 14, 16, 41, 60 and 64 show reading 0
    // beside the FPGA value, 1 as HSC and 2 as a second FPGA value; types 15, 56 and 65 show
    // reading 0 as AFE. Any other type lists all four unlabelled.
    switch (deviceType) {
    case 16:
        return {fpgaPair + QStringLiteral("HSC[%1] TX[%2] PSU[%3]")
                               .arg(pct(temperature(r, 1)), pct(txTemperature(r)), pct(psuTemperature(r))),
                fpgaT2 + afePairs(4)};
    case 14:
        return {fpgaPair + QStringLiteral("HSC[%1]").arg(pct(temperature(r, 1))), fpgaT2 + afePairs(2)};
    case 41:
    case 60:
    case 64: {
        QString amplifiers = fpgaT2 + afePairs(2) + QLatin1Char(' ');
        // A reading of exactly 0 counts as absent and leaves the Xdcr part out.
        if (temperature(r, 3) != 0.0)
            amplifiers += QStringLiteral("Xdcr[%1] ").arg(pct(temperature(r, 3)));
        return {fpgaPair + QStringLiteral("HSC[%1]").arg(pct(temperature(r, 1))), amplifiers};
    }
    case 15:
    case 56:
    case 65:
        return {psuFpgaTx, QStringLiteral("AFE[%1]").arg(pct(temperature(r, 0)))};
    default:
        return {psuFpgaTx, QStringLiteral("%1/%2/%3/%4")
                               .arg(pct(temperature(r, 0)), pct(temperature(r, 1)), pct(temperature(r, 2)),
                                    pct(temperature(r, 3)))};
    }
}

std::pair<QString, QString> groupTemperatureLines(const StatusRecord& h1, const StatusRecord& h2,
                                                  const StatusRecord& h3)
{
    using namespace status;
    const StatusRecord* heads[3] = {&h1, &h2, &h3};
    QStringList fpga, psu, fpgaT2, afe;
    // One pass fills all four lists in head order, so the same position in each list belongs to
    // the same head.
    for (const StatusRecord* h : heads) {
        fpga << QStringLiteral("[%1/%2]").arg(pct(fpgaTemperature(*h)), pct(temperature(*h, 0)));
        psu << QStringLiteral("[%1]").arg(pct(temperature(*h, 1)));
        fpgaT2 << QStringLiteral("[%1]").arg(pct(temperature(*h, 2)));
        afe << QStringLiteral("[%1/%2][%3/%4]")
                   .arg(pct(frontEndTemperature(*h, 0)), pct(frontEndTemperature(*h, 1)),
                        pct(frontEndTemperature(*h, 2)), pct(frontEndTemperature(*h, 3)));
    }
    return {QStringLiteral("FPGA") + fpga.join(',') + QStringLiteral(" PSU") + psu.join(','),
            QStringLiteral("FPGA") + fpgaT2.join(',') + QStringLiteral(" AFE") + afe.join(',')};
}

LinkStatus linkStatus(const StatusRecord& r, bool hasSerialLink, bool hasVdslNoiseLevel)
{
    LinkStatus out;
    const std::uint16_t w = status::linkWord(r);
    if (hasSerialLink) {
        out.serial = true;
        const int line = (w >> 10) & 3;
        if (line == 2)
            out.lineText = QStringLiteral("RS232");
        else if (line == 3)
            out.lineText = QStringLiteral("RS485");
        const bool negotiating = (w & 0x1000) != 0;
        if (negotiating)
            out.lineText += QStringLiteral(" (Negotiating)");
        // The serial page stays disabled while the link is still negotiating.
        out.serialPageEnabled = !negotiating;
        out.hideH264 = line != 1;
        // Line value 1 is reported as an Ethernet speed from linkSpeed2; the other values show
        // linkSpeed1 in bits per second.
        if (line == 1)
            out.ethernetSpeed = QStringLiteral("%1 Mbps").arg(oneDecimal(r.linkSpeed2));
        else
            out.linkSpeed = QStringLiteral("%1 bps").arg(QString::number(r.linkSpeed1, 'f', 0));
    } else {
        // Without a serial link the low bits count instead: bit 0 selects VDSL and bit 3 marks
        // negotiation. VDSL shows both speeds, plain Ethernet only the second.
        const bool vdsl = (w & 0x1) != 0;
        if (vdsl) {
            out.lineText = QStringLiteral("VDSL");
            if (w & 0x8)
                out.lineText += QStringLiteral(" (Negotiating)");
            out.ethernetSpeed =
                QStringLiteral("%1 / %2 Mbps").arg(oneDecimal(r.linkSpeed1), oneDecimal(r.linkSpeed2));
        } else {
            out.lineText = QStringLiteral("Ethernet");
            out.ethernetSpeed = QStringLiteral("%1 Mbps").arg(oneDecimal(r.linkSpeed2));
        }
        out.showVdslNoise = vdsl && hasVdslNoiseLevel;
    }
    out.linkQuality = QString::number(r.lostLinePercent) + QLatin1Char('%');
    return out;
}

// Dropped comes before resent here, unlike in the record's array. All four parameters share one
// type, so swapped arguments would compile unnoticed.
QString packetCountsText(std::uint64_t received, std::uint64_t dropped, std::uint64_t resent, std::uint64_t lost)
{
    return QStringLiteral("%1 / %2 / %3 / %4").arg(received).arg(dropped).arg(resent).arg(lost);
}

QString packetCountsText(const StatusRecord& r)
{
    using namespace status;
    return packetCountsText(packetsReceived(r), packetsDropped(r), packetsResent(r), packetsLost(r));
}

QString groupPacketCountsText(const StatusRecord& h1, const StatusRecord& h2, const StatusRecord& h3)
{
    using namespace status;
    const auto sum = [&](std::uint32_t (*count)(const StatusRecord&)) {
        // Widening the first count makes the whole sum 64-bit: three counters at 4294967295 add up
        // to 12884901885 without wrapping.
        return std::uint64_t(count(h1)) + count(h2) + count(h3);
    };
    return packetCountsText(sum(packetsReceived), sum(packetsDropped), sum(packetsResent), sum(packetsLost));
}

QString macAddressText(std::uint16_t w1, std::uint16_t w2, std::uint16_t w3)
{
    QStringList bytes;
    for (std::uint16_t w : {w1, w2, w3}) {
        // High byte first, padded to two lower-case hex digits: 0x0A1B becomes "0a:1b".
        bytes << QStringLiteral("%1").arg(w >> 8, 2, 16, QLatin1Char('0'));
        bytes << QStringLiteral("%1").arg(w & 0xFF, 2, 16, QLatin1Char('0'));
    }
    return bytes.join(':');
}

QString macAddressText(const StatusRecord& r)
{
    // The record holds the words as W3, W2, W1.
    return macAddressText(r.statusWords[2], r.statusWords[1], r.statusWords[0]);
}

QString poweredTimeText(std::uint64_t seconds)
{
    // Whole days are dropped: 90061 s leaves 3661 s, shown as 01:01:01.000. Taking the remainder
    // before multiplying also keeps huge counts from overflowing.
    return timeOfDay(qint64(seconds % 86400) * 1000);
}

QString imageTimeText(double imageTime)
{
    if (!std::isfinite(imageTime))
        return timeOfDay(0);
    // Reduced to one day while still a double, so the cast to qint64 stays in range; a negative
    // remainder is wrapped by timeOfDay.
    const double ms = std::fmod(std::trunc(imageTime * 1000.0), double(kMsPerDay));
    return timeOfDay(qint64(ms));
}

FirmwareIndicator firmwareIndicator(const StatusRecord& r, const FirmwareIndicatorInputs& in)
{
    // Needed by both outputs, so passive mode or absent firmware files turn off the warning and
    // the button, even in engineering mode.
    bool a = !in.passive && in.hasFirmwareFiles;
    const bool b = !in.passive && in.updateNeeded;
    const int type = in.deviceType;
    if (a && (type == 15 || type == 56 || type == 65)) {
        const bool sonarNineOrAbove = (r.firmwareVersion0 >> 8) >= 9;
        const bool filesNineOrAbove = in.fileComponent2Version >= 0x0900;
        // For these types the record's and the files' versions must lie on the same side of major
        // version 9. A record at 0x0812 with files at 0x0900 gets neither warning nor button.
        if (sonarNineOrAbove != filesNineOrAbove)
            a = false;
    }
    // A zero firmwareVersion1 is accepted only for the listed types; for others it suppresses both
    // outputs.
    const bool c = r.firmwareVersion1 != 0 || type == 11 || type == 15 || type == 17 || type == 56 || type == 64 ||
                   type == 65;
    FirmwareIndicator out;
    out.warning = a && b && c;
    // Engineering mode offers the button without a needed update, but does not raise the warning.
    out.buttonVisible = a && c && (b || in.engineeringMode);
    return out;
}

} // namespace gui::lumora_panel
