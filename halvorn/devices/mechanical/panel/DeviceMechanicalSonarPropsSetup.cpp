// The Setup page of a digital head as the head reports it: what its type
// offers (channels, the COMV7 page, the AutoComms switch, the run time),
// its communication board, option flags and run time, and the attitude
// sensor's page with its calibration readings.
#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"

#include "devices/mechanical/panel/EngineeringFields.h"
#include "devices/mechanical/panel/HeadTexts.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "widgets/IpAddressWidget.h"

#include "application/cmdline/RunModes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace devset {

namespace {

// Byte offsets into the block the head reports. Eight 16-bit minimum readings fill bytes 170 to
// 185, so the eight maximum readings start right behind them at 186 and end just before the serial
// number at 202.
constexpr std::size_t kAttitudeMin = 170;
constexpr std::size_t kAttitudeMax = 186;
constexpr std::size_t kRunTime = 210;
constexpr std::size_t kSerialNumber = 202;
constexpr std::size_t kBoardWords = 218;
constexpr std::size_t kMacAddress = 231;

// Looked up below as QAbstractSpinBox, because the alpha shading entry is a double spin box while
// the others are integer ones.
const char* const kChannelBoxes[] = {
    "spinBox_StartFreq",    "spinBox_EndFreq",     "spinBox_PulseLen",        "spinBox_DutyCycle",
    "spinBox_Limit",        "spinBox_Scaler",      "spinBox_XdcrNetGain",     "spinBox_FiltStartFreq",
    "spinBox_FiltEndFreq",  "spinBox_FiltLength",  "doubleSpinBox_FiltAlphaShading", "spinBox_Threshold",
    "spinBox_RxDetWidth",   "spinBox_RxDetOffset", "spinBox_RSSIOffset",      "spinBox_TVGSlope"};

// Fills the editor with its signals blocked, so a slot connected to it does not take a value
// reported by the head for a user's edit.
void setPlainText(QPlainTextEdit* edit, const QString& text)
{
    const QSignalBlocker block(edit);
    edit->setPlainText(text);
}

} // namespace

// Sets the state common to the head types first and then lets the reported type take options away,
// so the type checks have to stay behind the general part. The type comes from m_digSonUserCfg,
// which must hold the head's block before the call.
void DeviceMechanicalSonarProps::showHeadKind()
{
    const bool engineering = app::getEngineeringMode();
    const std::uint8_t* b = m_digSonUserCfg.bytes.data();
    for (const char* name : kChannelBoxes)
        offerInEngineeringMode(control<QAbstractSpinBox>(name), engineering);
    auto* autoComms = control<QCheckBox>("checkBox_DisableAutoComms");
    auto* comV6 = control<QCheckBox>("checkBox_HasCOMV6");
    autoComms->setEnabled(engineering);
    // Both boxes are shown again here because the type 3 branch below may have hidden them on an
    // earlier call.
    autoComms->show();
    comV6->show();
    control<QWidget>("label_SerialNo")->setEnabled(engineering);
    auto* serial = control<QLineEdit>("lineEdit_SerialNo");
    serial->setEnabled(engineering);
    serial->setReadOnly(!engineering);

    const int type = m_digSonUserCfg.headType();
    const bool noSecondChannel = type == 2 || type == 3;
    if (type == 1 || type == 2 || type == 3) {
        control<QWidget>("label_RunTime")->hide();
        control<QWidget>("lineEdit_RunTime")->hide();
    }
    if (type == 3) {
        comV6->hide();
        // The first version byte decides for type 3: with 13 the switch is hidden, with 14 it
        // stays. If b[214] is then 1, the box is locked outside engineering mode, which replaces
        // the general setting made above.
        if (m_device->versionBytes()[0] < 14)
            autoComms->hide();
        else
            // Once AutoComms is off, only engineering mode switches it back on.
            autoComms->setEnabled(b[214] == 0 || engineering);
    }
    control<QWidget>("radioButton_v7")->setVisible(type == 39);
    control<QWidget>("radioButton_ch2")->setEnabled(!noSecondChannel);
}

// Shows the values of the given channel, where a non-zero number means the second one, and then
// the parts that depend on the head type and on an attitude sensor.
void DeviceMechanicalSonarProps::showHeadInfo(int channel)
{
    const bool engineering = app::getEngineeringMode();
    const std::uint8_t* b = m_digSonUserCfg.bytes.data();
    {
        // The voltage bytes of the two channels lie 43 apart, so channel 0 reads byte 89 and
        // channel 1 byte 132. The gain bytes are neighbours at 159 and 160. Both boxes are filled
        // silently.
        auto* voltage = control<QComboBox>("comboBox_Voltage");
        const QSignalBlocker block(voltage);
        voltage->setCurrentIndex(b[89 + (channel ? 43 : 0)]);
        auto* gain = control<QComboBox>("comboBox_ADCGain");
        const QSignalBlocker blockGain(gain);
        gain->setCurrentIndex(b[159 + (channel ? 1 : 0)]);
    }
    {
        auto* runTime = control<QLineEdit>("lineEdit_RunTime");
        const QSignalBlocker block(runTime);
        runTime->setText(runTimeText(mechsonar::getAt<std::uint32_t>(b, kRunTime)));
    }
    control<QWidget>("checkBox_HalfDuplex")->setEnabled(m_digSonUserCfg.mainPortMode() != 1);
    if (m_digSonUserCfg.headType() == 39)
        showBoardAndNetworkInfo();
    // Without an attitude sensor the aux port controls and the model's port state below stay as
    // they are.
    if (!m_digSonUserCfg.hasAttitude())
        return;
    {
        auto* serial = control<QLineEdit>("lineEdit_SerialNoAtt");
        const QSignalBlocker block(serial);
        serial->setText(attitudeSerialText(mechsonar::getAt<std::uint32_t>(b, kSerialNumber)));
    }
    // indexOf gives -1 while the page is not in the tab widget, so repeated reports insert it
    // once. It goes right behind Display, or to the front if Display is absent, since -1 + 1 is 0.
    if (ui.tabWidget->indexOf(ui.tabAttitude) < 0)
        ui.tabWidget->insertTab(ui.tabWidget->indexOf(ui.tabDisplay) + 1, ui.tabAttitude, tr("Attitude"));
    showAttitudeCalibration(control<QComboBox>("comboBox_AttCalSelect")->currentIndex());
    for (const char* name : {"checkBox_SonarAuxEnabled", "comboBox_AuxMode", "comboBox_AuxBaudRate", "comboBox_Processor",
                             "spinBox_AuxRate"})
        control<QWidget>(name)->setEnabled(engineering);
    {
        // The box is ticked with its signals blocked, so the model learns the port state from the
        // direct call below and not through the box.
        auto* aux = control<QCheckBox>("checkBox_SonarAuxEnabled");
        const QSignalBlocker block(aux);
        aux->setChecked(true);
    }
    // The attitude sensor occupies the head's aux port 0.
    m_device->setAuxPortEnabled(0, true);
    enableAuxProcessor();
}

// Board slots come first, because the LAN mode text they leave in the form decides whether the
// address fields show numbers or dashes.
void DeviceMechanicalSonarProps::showBoardAndNetworkInfo()
{
    const std::uint8_t* b = m_digSonUserCfg.bytes.data();
    auto* lanMode = control<QPlainTextEdit>("plainTextEdit_LanMode");
    // The four slot words lie at 218, 220, 222 and 224. A slot without a LAN mode leaves that
    // field alone, and if several have one, the last wins.
    for (int i = 0; i < 4; ++i) {
        const BoardSlot slot = boardSlot(mechsonar::getAt<std::uint16_t>(b, kBoardWords + 2 * std::size_t(i)));
        const QByteArray index = QByteArray::number(i + 1);
        control<QLabel>(("label_brdType" + index).constData())->setText(slot.kind);
        setPlainText(control<QPlainTextEdit>(("plainTextEdit_brdType" + index).constData()), slot.versions);
        if (!slot.lanMode.isEmpty())
            setPlainText(lanMode, slot.lanMode);
    }
    const bool ethernet = lanMode->toPlainText() == QLatin1String("Ethernet");
    const std::uint8_t* ip = b + mechsonar::DigSonUserCfg::kIpAddress;
    for (int i = 0; i < 4; ++i) {
        auto* octet = control<QLineEdit>(("plainTextEdit_IP" + QByteArray::number(i + 1)).constData());
        const QSignalBlocker block(octet);
        // IP1 is the last dotted part, the last byte of the address.
        octet->setText(ethernet ? QString::number(ip[3 - i]) : QStringLiteral("---"));
        octet->setReadOnly(!ethernet);
    }
    // Two hex digits per byte with a leading zero, so 10 shows as 0A.
    for (int i = 0; i < 6; ++i)
        setPlainText(control<QPlainTextEdit>(("plainTextEdit_MAC" + QByteArray::number(i + 1)).constData()),
                     ethernet ? QStringLiteral("%1").arg(b[kMacAddress + std::size_t(i)], 2, 16, QLatin1Char('0')).toUpper()
                              : QStringLiteral("--"));
    // The first byte becomes the highest: bytes 1, 2, 3, 4 give 0x01020304. The casts keep a first
    // byte of 128 or more from being shifted into the sign bit of an int.
    control<widgets::IpAddressWidget>("widget_DeviceIP")
        ->onSetAddress((uint(ip[0]) << 24) | (uint(ip[1]) << 16) | (uint(ip[2]) << 8) | uint(ip[3]));
    {
        // Checking one button can uncheck the other, so both are blocked. Zero in byte 237 means
        // on, and other values mean off.
        auto* on = control<QRadioButton>("radioButton_AuxOn");
        auto* off = control<QRadioButton>("radioButton_AuxOff");
        const QSignalBlocker blockOn(on), blockOff(off);
        (b[237] == 0 ? on : off)->setChecked(true);
    }
    if (!m_device->fpgaCalibrationReceived())
        return;
    // The model keeps the FPGA calibration reply from message byte 8 on.
    const auto& calibration = m_device->fpgaCalibration();
    // Takes offsets as counted in the message and subtracts the 8 bytes that are not kept: message
    // byte 10 is read at index 2, and byte 42 at index 34.
    const auto word = [&calibration](std::size_t messageOffset) {
        return mechsonar::getAt<std::int16_t>(calibration.data(), messageOffset - 8);
    };
    auto* table = control<QTableWidget>("tableWidget_Calibration");
    for (int channel = 0; channel < 2; ++channel) {
        // The table takes ownership of the items and deletes the ones they replace, so a repeated
        // reply can refill the cells.
        table->setItem(channel, 0, new QTableWidgetItem(QString::number(channel)));
        table->setItem(channel, 1, new QTableWidgetItem(QString::number(word(10 + 2 * std::size_t(channel)))));
        table->setItem(channel, 2, new QTableWidgetItem(QString::number(word(42 + 2 * std::size_t(channel)))));
    }
}

// Blanks the headers and reading cells before filling them, so a group with one reading does not
// keep axis values of the previous group. This also creates the items that the show helper below
// uses without a null check.
void DeviceMechanicalSonarProps::showAttitudeCalibration(int group)
{
    auto* table = control<QTableWidget>("tableWidget_CalibrationAtt");
    for (int column = 0; column < 4; ++column)
        table->setHorizontalHeaderItem(column, new QTableWidgetItem(QString()));
    for (int row = 0; row < 2; ++row)
        for (int column = 1; column < 4; ++column)
            table->setItem(row, column, new QTableWidgetItem);
    const std::uint8_t* b = m_digSonUserCfg.bytes.data();
    // Readings are signed 16-bit words. Index 6, the pressure, is read at 170 + 12 = 182 for the
    // minimum and at 186 + 12 = 198 for the maximum.
    const auto reading = [b](std::size_t from, int index) {
        return QString::number(mechsonar::getAt<std::int16_t>(b, from + 2 * std::size_t(index)));
    };
    const auto show = [&](int column, const QString& header, int index) {
        table->horizontalHeaderItem(column)->setText(header);
        table->item(0, column)->setText(reading(kAttitudeMin, index));
        table->item(1, column)->setText(reading(kAttitudeMax, index));
    };
    // Group 0 shows readings 0 to 2 and group 1 readings 3 to 5. An index outside 0 to 3, such as
    // -1 for no selection, leaves the table blank.
    if (group == 0 || group == 1) {
        const int first = group == 0 ? 0 : 3;
        show(1, tr("X-Axis"), first);
        show(2, tr("Y-Axis"), first + 1);
        show(3, tr("Z-Axis"), first + 2);
    } else if (group == 2) {
        show(1, tr("Pressure"), 6);
    } else if (group == 3) {
        show(1, tr("T_Ext"), 7);
    }
}

void DeviceMechanicalSonarProps::on_comboBox_AttCalSelect_currentIndexChanged(int index)
{
    showAttitudeCalibration(index);
}

// The signal also comes when the button is released, and acting on that would bring the COMV7 page
// back after another type was picked.
void DeviceMechanicalSonarProps::on_radioButton_v7_toggled(bool checked)
{
    if (checked)
        control<QStackedWidget>("stackedWidget_SetupComType")->setCurrentWidget(control<QWidget>("pageComV7"));
}

} // namespace devset
