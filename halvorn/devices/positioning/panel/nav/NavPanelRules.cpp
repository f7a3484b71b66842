/*
 * Each rule is a free function over a configuration block or plain values, and nothing carries
 * over between calls. The setters mask bits of single bytes, so settings that share a byte survive
 * each other's writes. hubVisibility reads back what uartModeOf and setAuxFunction stored to
 * decide which further controls appear. The file functions check a loaded file first, and
 * mergeLoadedHubBlock then decides how much of it replaces the pending block.
 */
#include "devices/positioning/panel/nav/NavPanelRules.h"

#include "charts/geodesy/UTMZone.h"

#include <QRegularExpression>

#include <algorithm>

namespace positioning {

void setPortMode(WayholdUserCfg& block, HubOffset port, int mode)
{
    // The high four bits of ports B and D hold the response routing, so they must survive: 0x15
    // with mode 2 becomes 0x12.
    block.bytes[port] = static_cast<std::uint8_t>((block.bytes[port] & 0xF0) | (mode & 0x0F));
}

std::uint8_t uartModeOf(int item, std::uint8_t hubRevision)
{
    // hubVisibility shows the auxiliary function only for the value 37, so the two must change
    // together.
    if (item == 1)
        return hubRevision < 6 ? 1 : 37;
    return 0;
}

void setAuxFunction(WayholdUserCfg& block, int item)
{
    std::uint8_t& flags = block.bytes[HubFlags];
    // Both bits are cleared first, so an earlier choice can't linger: 0x79 becomes 0x61, then 0x69
    // for item 1.
    flags = static_cast<std::uint8_t>(flags & ~0x18);
    if (item == 1)
        flags = static_cast<std::uint8_t>(flags | 0x08);
}

void setUnitOpMode(WayholdUserCfg& block, int item)
{
    std::uint8_t& flags = block.bytes[HubFlags];
    // Bit 0x08 stays untouched, and hubVisibility needs it to keep this very control shown.
    flags = static_cast<std::uint8_t>(flags & ~0x60);
    if (item == 1)
        flags = static_cast<std::uint8_t>(flags | 0x20);
    else if (item == 2)
        flags = static_cast<std::uint8_t>(flags | 0x40);
}

void setResponseRouting(WayholdUserCfg& block, int routing)
{
    // Clearing both ports leaves at most one route set while the port modes stay: routing 2 turns
    // B 0x83 and D 0x12 into 0x13 and 0x02.
    block.bytes[HubPortB] = static_cast<std::uint8_t>(block.bytes[HubPortB] & 0x0F);
    block.bytes[HubPortD] = static_cast<std::uint8_t>(block.bytes[HubPortD] & 0x0F);
    switch (routing) {
    case 1: block.bytes[HubPortD] |= 0x80; break;
    case 2: block.bytes[HubPortB] |= 0x10; break;
    case 3: block.bytes[HubPortD] |= 0x10; break;
    default: break;
    }
}

int responseRoutingOf(const WayholdUserCfg& block)
{
    if (block.bytes[HubPortD] & 0x80)
        return 1;
    if (block.bytes[HubPortB] & 0x10)
        return 2;
    if (block.bytes[HubPortD] & 0x10)
        return 3;
    return 0;
}

void applyUartRule(WayholdUserCfg& pending, const WayholdUserCfg& current)
{
    // Only the change from on to off counts. A hub whose UART was already off keeps its own baud
    // code.
    if (pending.bytes[HubUartMode] == 0 && current.bytes[HubUartMode] != 0 && pending.auxBaud() != 3)
        pending.setAuxBaud(3);
}

HubVisibility hubVisibility(const WayholdUserCfg& pending, bool received, bool engineering, bool legacyProtocol)
{
    const int revision = received ? pending.hubRevision() : 0;
    const int head = received ? pending.headVersion() : 0;
    HubVisibility v;
    v.protocol = revision >= 6 && head >= 138;
    v.connection = revision >= 6;
    v.portTriggerShown = revision >= 6;
    v.portTriggerEnabled = head >= 137;
    v.auxFunction = revision >= 6 && pending.bytes[HubUartMode] == 37;
    v.unitOpMode = revision >= 6 && (pending.bytes[HubFlags] & 0x08) != 0;
    v.uartEnabled = revision >= 6 || engineering;
    v.bitRateAndDuty = head >= 136;
    v.eightBit = revision >= 6 && head >= 138 && engineering && legacyProtocol;
    v.firstOpMode = pending.hubModel() == 48 ? QStringLiteral("Marlock200 Hub") : QStringLiteral("Marlock100 Hub");
    return v;
}

bool isValidZoneText(const QString& text)
{
    if (text.size() < 2)
        return false;
    // The repeated group captures just its last digit, so the whole match is read: "32N" gives 32.
    // Without digits the match is empty and toInt fails.
    const QRegularExpressionMatch digits = QRegularExpression(QStringLiteral("^([0-9])*")).match(text);
    bool ok = false;
    const int zone = digits.captured(0).toInt(&ok);
    if (!ok || zone < 1 || zone > 60)
        return false;
    const QString band = text.mid(digits.capturedLength()).toUpper();
    if (band.size() != 1)
        return false;
    const QChar b = band[0];
    if (b < QLatin1Char('C') || b > QLatin1Char('X') || b == QLatin1Char('I') || b == QLatin1Char('O'))
        return false;
    const CUTMZone parsed(text.toUpper().toStdString(), false);
    return parsed.getZoneNumber() == zone && parsed.getBand() == b.toLatin1();
}

const QStringList& outputFormats()
{
    // The order is fixed, because modesForFormat picks formats by their position here.
    static const QStringList formats = {"Proc XYZ", "Raw XYZ", "TP-2EC",  "HPR 300P", "HPR 410",  "$RATTM",
                                        "$GPGGA",   "$GPGLL",  "$GPRMC", "$PSIMSSB", "$GPDBT", "$TINAV"};
    return formats;
}

QStringList modesForFormat(int format, int& forcedMode)
{
    forcedMode = -1;
    if (format == 4) {
        forcedMode = 2;
        return {"Binary"};
    }
    if (format == 2 || format == 3 || (format >= 5 && format <= 10)) {
        forcedMode = 0;
        return {"ASCII"};
    }
    return {"ASCII", "Binary"};
}

int outputModeOfItem(const QString& item) { return item == QLatin1String("Binary") ? 2 : 0; }

int outputModeItemIndex(const QStringList& items, int mode)
{
    // A wanted text that isn't offered falls back to the first item, as mode 0 does in a list
    // holding only "Binary".
    const int index = items.indexOf(mode == 1 || mode == 2 ? QStringLiteral("Binary") : QStringLiteral("ASCII"));
    return index >= 0 ? index : (items.isEmpty() ? -1 : 0);
}

const QList<int>& outputBaudRates()
{
    static const QList<int> rates = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
    return rates;
}

QByteArray hubFileBytes(const WayholdUserCfg& block)
{
    QByteArray file(250, '\0');
    std::copy(block.bytes.begin(), block.bytes.end(), file.begin());
    return file;
}

HubLoadError hubFromFile(const QByteArray& file, WayholdUserCfg& out)
{
    // The size comes first so that reading byte 0 stays in range. A refused file leaves the output
    // block untouched.
    if (file.size() != 250)
        return HubLoadError::Size;
    if (static_cast<std::uint8_t>(file[0]) != 0xFF)
        return HubLoadError::Format;
    std::copy(file.begin(), file.begin() + static_cast<int>(WayholdUserCfg::kSize), out.bytes.begin());
    return HubLoadError::None;
}

void mergeLoadedHubBlock(WayholdUserCfg& pending, const WayholdUserCfg& loaded)
{
    // A differing byte 6 takes the loaded block whole. With equal ones, anything but unit 15 and
    // hub model 19 or 48 leaves the pending block as it was.
    if (loaded.byte6() != pending.byte6()) {
        pending = loaded;
        return;
    }
    if (loaded.byte6() != 15 || (pending.hubModel() != 19 && pending.hubModel() != 48))
        return;
    // The head version and bytes 138 to 145 belong to the connected hub, so they are saved before
    // the assignment overwrites them and put back afterwards.
    const std::uint16_t head = pending.headVersion();
    std::array<std::uint8_t, 8> identity{};
    std::copy(pending.bytes.begin() + 138, pending.bytes.begin() + 146, identity.begin());
    pending = loaded;
    putAt(pending.bytes.data(), 4, head);
    std::copy(identity.begin(), identity.end(), pending.bytes.begin() + 138);
}

} // namespace positioning
