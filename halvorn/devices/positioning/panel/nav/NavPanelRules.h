#pragma once
// The rules of the positioning system's panel that need no widget: how the
// Hub tab's controls write the hub's configuration block, which hub controls
// a hub's revision shows, the apply-time UART rule, the grid-zone check, the
// output formats and the data outputs' mode lists.

#include "devices/positioning/records/NavRecords.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace positioning {

// Offsets in the hub's block that the Hub tab writes.
enum HubOffset : std::size_t {
    HubPortA = 47,
    HubPortB = 48,
    HubPortC = 49,
    HubPortD = 50,
    HubUartMode = 51,
    HubBrightness = 52,
    HubAnalogOutput = 53,
    HubFlags = 54,
    HubLedsOn = 69,
    HubHasTransmit = 71,
    HubBitRate = 134,
    HubDutyCycle = 135,
    HubPortTrigger = 136,
    HubAcousticProtocol = 137,
};

// A port's mode into the low four bits of its byte (the high four kept).
void setPortMode(WayholdUserCfg& block, HubOffset port, int mode);
// The UART mode an item of the UART combo stands for.
std::uint8_t uartModeOf(int item, std::uint8_t hubRevision);
// The auxiliary function's bits 3-4 of the flags.
void setAuxFunction(WayholdUserCfg& block, int item);
// The unit operating mode's bits 5-6 of the flags.
void setUnitOpMode(WayholdUserCfg& block, int item);
// The responder routing: 0 none/sonar aux B, 1 sonar aux D, 2 direct B, 3 direct D.
void setResponseRouting(WayholdUserCfg& block, int routing);
// The routing a block holds (first match: aux D, direct B, direct D, else 0).
int responseRoutingOf(const WayholdUserCfg& block);
// At apply: the UART mode turned off sets the auxiliary baud code to 3.
void applyUartRule(WayholdUserCfg& pending, const WayholdUserCfg& current);

// Which hub controls a hub shows.
struct HubVisibility {
    bool protocol = false;          // groupBox_Protocol
    bool connection = false;        // groupBox_Connection
    bool portTriggerShown = false;  // comboBox_PortTrigger and its label
    bool portTriggerEnabled = false;
    bool auxFunction = false;
    bool unitOpMode = false;
    bool uartEnabled = false;       // UART combo, aux baud button and aux port group
    bool bitRateAndDuty = false;
    bool eightBit = false;          // checkBox_8bitDown / _8bitUp
    QString firstOpMode;
};
// `received`: a hub block has been received (the revision and head version count as 0 otherwise).
HubVisibility hubVisibility(const WayholdUserCfg& pending, bool received, bool engineering, bool legacyProtocol);

// A grid zone typed in the panel: 1-60 then one band letter C-X other than I
// and O, in either case, and a text the grid-zone parser reads (so "060N",
// which the parser refuses, is not valid: it would place the platform nowhere).
bool isValidZoneText(const QString& text);

// The data outputs' formats, and the mode items a format allows (with the mode it forces, -1 for none).
const QStringList& outputFormats();
QStringList modesForFormat(int format, int& forcedMode);
// A route's mode as every data output numbers it (ASCII 0, Binary 2, as a format that forces binary
// stores it), from and to the items of a mode combo. Mode 1 is how this panel once stored Binary.
int outputModeOfItem(const QString& item);
int outputModeItemIndex(const QStringList& items, int mode);
// The output rates of the data outputs.
const QList<int>& outputBaudRates();

// The hub configuration file: the 153-byte block and 97 zero bytes.
QByteArray hubFileBytes(const WayholdUserCfg& block);
enum class HubLoadError { None, Size, Format };
HubLoadError hubFromFile(const QByteArray& file, WayholdUserCfg& out);
// The merge of a loaded block into the pending one.
void mergeLoadedHubBlock(WayholdUserCfg& pending, const WayholdUserCfg& loaded);

} // namespace positioning
