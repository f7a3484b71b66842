// The Setup page of a V5 head: shown in the digital page's place once the
// head reports its block, filled from the panel's copy of that block, and
// writing the motor, transmitter and option fields back into the copy.
#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"

#include "devices/mechanical/panel/EngineeringFields.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "application/cmdline/RunModes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

namespace devset {

namespace {

// A field of the V5 block a control edits: object name, offset, width in bytes.
struct V5Field {
    // Must match the object name in the form, since the control is looked up by it.
    const char* name;
    std::size_t at;
    // Width 1 is a single byte, and the code treats other widths as an unsigned 16-bit word.
    int width;
};
// The pan words lie at 110 to 117 and the tilt words in the same order at 118 to 125, so a tilt
// field is its pan field plus 8. The two gains are single bytes.
const V5Field kMotorFields[] = {
    {"spinBox_SpRPan", 110, 2},  {"spinBox_SpRTilt", 118, 2}, {"spinBox_SpdPan", 112, 2}, {"spinBox_SpdTilt", 120, 2},
    {"spinBox_LLPan", 114, 2},   {"spinBox_LLTilt", 122, 2},  {"spinBox_RLPan", 116, 2},  {"spinBox_RLTilt", 124, 2},
    {"spinBox_GainPan", 184, 1}, {"spinBox_GainTilt", 185, 1}};
const V5Field kTransmitterFields[] = {{"spinBox_CFStart", 180, 1}, {"spinBox_CFEnd", 181, 1}, {"spinBox_CFOpCycles", 182, 1}};
// Per channel c at the offset + 2c: the calibration words, unsigned.
const V5Field kChannelWords[] = {{"spinBox_PRFCal", 100, 2}, {"spinBox_SONCal", 104, 2}, {"spinBox_TxF", 88, 2},
                                 {"spinBox_RxF", 92, 2},     {"spinBox_Slope", 96, 2}};
// The twelve sensor calibration words of channel c at 126 + 24c, in record order.
const char* const kSensorWords[] = {"spinBox_POfsA", "spinBox_TOfsA", "spinBox_TypeA", "spinBox_GainA",
                                    "spinBox_HBmA",  "spinBox_VBmA",  "spinBox_POfsB", "spinBox_TOfsB",
                                    "spinBox_TypeB", "spinBox_GainB", "spinBox_HBmB",  "spinBox_VBmB"};
// The order of both lists carries meaning, because the stored code minus a fixed number is the
// list index. Codes 3 to 5 pick 312 to 78 here, and codes 2 to 7 pick 4800 to 115200 below.
const QString kV5ArcNetBauds = QStringLiteral("312,156,78");
const QString kV5AuxBauds = QStringLiteral("4800,9600,19200,38400,57600,115200");

// Rebuilds the list silently, since clearing and refilling would otherwise report index changes.
// An index outside the list leaves no entry selected.
void setCombo(QComboBox* combo, const QString& list, int index)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(list.split(QLatin1Char(',')));
    combo->setCurrentIndex(index);
}

} // namespace

void DeviceMechanicalSonarProps::fillV5SetupPage()
{
    // Stays set while the controls are filled, because setting them runs the same handlers as user
    // input. An early return added before the reset would leave it set.
    m_updatingControls = true;
    // Runs once, as the V5 page is then in the tab widget. It takes the place of the digital page,
    // or position 3 at most if that page is absent. removeTab does not delete the page widget.
    if (ui.tabWidget->indexOf(ui.tabSetupV5) < 0) {
        int at = ui.tabWidget->indexOf(ui.tabSetup);
        if (at >= 0)
            ui.tabWidget->removeTab(at);
        else
            at = std::min(3, ui.tabWidget->count());
        ui.tabWidget->insertTab(at, ui.tabSetupV5, tr("Setup"));
        m_v5Layout = true;
    }
    const bool engineering = app::getEngineeringMode();
    for (const V5Field& field : kMotorFields)
        offerInEngineeringMode(control<QSpinBox>(field.name), engineering);
    for (const V5Field& field : kTransmitterFields)
        offerInEngineeringMode(control<QSpinBox>(field.name), engineering);
    // The transmit and receive calibration table only shows what the head holds.
    for (int c = 0; c < 2; ++c) {
        // The channel number completes the object name: "spinBox_TxF" and 0 give "spinBox_TxF0".
        const QByteArray channel = QByteArray::number(c);
        for (const V5Field& f : kChannelWords)
            showReportedOnly(control<QSpinBox>((f.name + channel).constData()));
        for (const char* word : kSensorWords)
            showReportedOnly(control<QSpinBox>((word + channel).constData()));
        showReportedOnly(control<QSpinBox>(("spinBox_ADLow" + channel).constData()));
    }
    control<QWidget>("checkBox_DisableAutoComms")->hide();
    control<QWidget>("checkBox_HasCOMV6")->hide();
    for (const char* name : {"toolButton_LoadConfig", "toolButton_SaveConfig"})
        control<QWidget>(name)->setEnabled(true);

    // The handlers write each value back after the box's own limits; marking waits for the end.
    const std::uint8_t* b = m_sonUserCfg.bytes.data();
    // Reads the panel's own copy, the same bytes the spin box handlers write. A value outside a
    // box's limits is thus replaced in the copy by the limit.
    const auto field = [b](std::size_t at, int width) -> int {
        return width == 1 ? b[at] : mechsonar::getAt<std::uint16_t>(b, at);
    };
    // setChecked does not emit clicked, the signal the flag handlers use, so filling these boxes
    // leaves the flag bytes untouched.
    control<QCheckBox>("checkBox_HasMotor_2")->setChecked(b[46] != 0);
    control<QCheckBox>("checkBox_HasAuxOrCompass")->setChecked(b[48] != 0);
    control<QCheckBox>("checkBox_HalfDuplex_2")->setChecked(b[86] != 0);
    control<QCheckBox>("checkBox_AuxComm1Sec")->setChecked(b[80] != 0);
    control<QComboBox>("comboBox_BoardRev")->setCurrentIndex(b[76]);
    for (const V5Field& f : kMotorFields)
        control<QSpinBox>(f.name)->setValue(field(f.at, f.width));
    for (const V5Field& f : kChannelWords)
        for (int c = 0; c < 2; ++c)
            control<QSpinBox>((f.name + QByteArray::number(c)).constData())->setValue(field(f.at + 2 * std::size_t(c), 2));
    // Signed words, 24 bytes per channel: word 6 of channel 1, spinBox_POfsB1, is read at 126 + 24
    // + 12 = 162.
    for (std::size_t word = 0; word < 12; ++word)
        for (int c = 0; c < 2; ++c)
            control<QSpinBox>((kSensorWords[word] + QByteArray::number(c)).constData())
                ->setValue(mechsonar::getAt<std::int16_t>(b, 126 + 24 * std::size_t(c) + 2 * word));
    for (int c = 0; c < 2; ++c)
        control<QSpinBox>(("spinBox_ADLow" + QByteArray::number(c)).constData())->setValue(b[178 + std::size_t(c)]);
    for (const V5Field& f : kTransmitterFields)
        control<QSpinBox>(f.name)->setValue(b[f.at]);
    control<QComboBox>("comboBox_TxVolts")->setCurrentIndex(b[183]);

    // Fixed ports: the main port an ArcNet line, the aux port asynchronous serial.
    setCombo(control<QComboBox>("comboBox_MainPortMode"), QStringLiteral("Serial (Async 0),ArcNet"), 1);
    // Code 4 gives index 1, which is 156. A code below 3 gives a negative index and so no
    // selection.
    setCombo(control<QComboBox>("comboBox_MainBaudRate"), kV5ArcNetBauds, int(mechsonar::getAt<std::uint16_t>(b, 14)) - 3);
    setCombo(control<QComboBox>("comboBox_AuxMode"), QStringLiteral("Serial (Async 1)"), 0);
    setCombo(control<QComboBox>("comboBox_AuxBaudRate"), kV5AuxBauds, int(mechsonar::getAt<std::uint16_t>(b, 36)) - 2);
    control<QWidget>("label_AuxRate")->hide();
    control<QWidget>("spinBox_AuxRate")->hide();
    selectPortPage();
    // Cleared before the final call, so the whole fill is marked once instead of once per control.
    m_updatingControls = false;
    markConfigChanged();
}

// Connects the editable fields to the panel's copy. Call it once, as a second call would add a
// second set of handlers. The calibration words are left out because the page just displays them.
void DeviceMechanicalSonarProps::connectV5Fields()
{
    struct Flag {
        const char* name;
        std::size_t at;
    };
    for (const Flag flag : {Flag{"checkBox_HasMotor_2", 46}, Flag{"checkBox_HasAuxOrCompass", 48},
                            Flag{"checkBox_AuxComm1Sec", 80}, Flag{"checkBox_HalfDuplex_2", 86}}) {
        // The entry is captured by value, since the loop variable is gone when the click comes.
        // The handler changes the copy first and then marks it.
        connect(control<QCheckBox>(flag.name), &QCheckBox::clicked, this, [this, flag](bool checked) {
            m_sonUserCfg.bytes[flag.at] = checked ? 1 : 0;
            markConfigChanged();
        });
    }
    const auto connectField = [this](const V5Field& f) {
        connect(control<QSpinBox>(f.name), QOverload<int>::of(&QSpinBox::valueChanged), this, [this, f](int value) {
            // Byte fields keep the low 8 bits and word fields the low 16, so the limits of a box
            // have to fit the width of its field.
            if (f.width == 1)
                m_sonUserCfg.bytes[f.at] = static_cast<std::uint8_t>(value);
            else
                mechsonar::putAt<std::uint16_t>(m_sonUserCfg.bytes.data(), f.at, static_cast<std::uint16_t>(value));
            markConfigChanged();
        });
    };
    for (const V5Field& f : kMotorFields)
        connectField(f);
    for (const V5Field& f : kTransmitterFields)
        connectField(f);
}

} // namespace devset
