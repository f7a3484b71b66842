// The bathymetric panel's editing of the sensor's user block: the copy shown
// in the Setup, IO and Engineering controls, the Apply buttons lit while it
// differs from the sensor's block, the confirmed send, and the block files.
#include "devices/bathy/panel/DeviceBathyProps.h"

#include "framework/base/TextChecks.h"
#include "devices/bathy/panel/BathyPanelTexts.h"
#include "devices/bathy/panel/BathyUserConfigFile.h"
#include "widgets/ComboFillers.h"
#include "widgets/ConfigFileSave.h"
#include "widgets/HighlightButton.h"
#include "widgets/IpAddressWidget.h"
#include "widgets/ConfigFileLoad.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/widgets/NoSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include "application/widgets/FileChooser.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include <optional>

namespace bathy {

namespace {

const QString kSerialBauds = QStringLiteral("9600,19200,38400,57600,115200");
// The block stores the aux rate as a code equal to the entry's position plus 2: 4800 is 2, 38400
// is 5, 115200 is 7. Changing the order here changes what is stored.
const QString kAuxBauds = QStringLiteral("4800,9600,19200,38400,57600,115200");

// Checks the characters and whether a point is present, and leaves the conversion to the caller.
// With the flag set 12.5 passes and 12 does not, without it the other way round; 1e-05 is refused
// in both cases because of its letter.
bool isNumberText(const QString& text, bool withDecimalPoint)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    return text.contains(QLatin1Char('.')) == withDecimalPoint;
}

bool isHexText(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isDigit() && !(c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')))
            return false;
    return true;
}

// Writing the same text again would still reset the cursor and the undo history and emit
// textChanged, so an unchanged box is left alone.
void setEditText(QTextEdit* edit, const QString& text)
{
    if (edit->toPlainText() != text)
        edit->setPlainText(text);
}

void setPlainText(QPlainTextEdit* edit, const QString& text)
{
    if (edit->toPlainText() != text)
        edit->setPlainText(text);
}

} // namespace

// Member is named at the call, so the stored width follows the field and not the type of the
// argument. While the controls are being filled the value is still written, but updateApplyButtons
// returns early.
template <typename Member>
void DeviceBathyProps::setV7Byte(std::size_t at, Member value)
{
    m_v7Copy.set<Member>(at, value);
    updateApplyButtons();
}

// Draws the model's block again for the generation already on show, dropping unsent edits. Unlike
// setBatUserConfig and setBatV7UserConfig it does not switch generation, and with no block
// received yet only the version and status are refreshed.
void DeviceBathyProps::reloadBlock()
{
    if (m_v3 && m_model->userBlockReceived()) {
        m_v3Copy = m_model->userBlock();
        showV3Block();
    } else if (!m_v3 && m_model->v7UserBlockReceived()) {
        m_v7Copy = m_model->v7UserBlock();
        showV7Block();
    }
    showVersionInfo();
    onBathyStatusChanged();
}

void DeviceBathyProps::setBatUserConfig()
{
    if (!m_model->userBlockReceived())
        return;
    // The generation is set before drawing, because showV3Block ends in updateApplyButtons, which
    // uses m_v3 to pick the blocks it compares. Unsent edits are replaced by the reported block.
    m_v3 = true;
    m_v3Copy = m_model->userBlock();
    showVersionInfo();
    showV3Block();
    onBathyStatusChanged();
}

void DeviceBathyProps::setBatV7UserConfig()
{
    if (!m_model->v7UserBlockReceived())
        return;
    m_v3 = false;
    m_v7Copy = m_model->v7UserBlock();
    showVersionInfo();
    showV7Block();
    showConnectionKinds();
}

void DeviceBathyProps::showV3Block()
{
    DeviceBathyPropsForm& ui = *m_ui;
    m_filling = true;
    for (QWidget* w : std::initializer_list<QWidget*>{ui.groupBox_Connection, ui.groupBox_MainPort,
                                                      ui.groupBox_AuxPorts, ui.toolButton_LoadConfig,
                                                      ui.toolButton_SaveConfig})
        w->setEnabled(true);
    setEditText(ui.textEdit_DQSerNo, QString::number(m_v3Copy.u32(BatUserCfg::kDqSerial)));
    setEditText(ui.textEdit_CTSerNo, QString::number(m_v3Copy.u32(BatUserCfg::kCtSerial)));
    setEditText(ui.textEdit_CTSerNo_2, QString::number(m_v3Copy.u32(BatUserCfg::kCtSerial)));
    // Seven significant digits are for display only: 0.123456789 shows as 0.1234568, and the copy
    // keeps the full double because takeCoefficientText ignores the boxes during the fill.
    for (int i = 0; i < 14; ++i)
        setEditText(ui.dq[i], QString::number(m_v3Copy.f64(BatUserCfg::kDqCoefficients + 8 * i), 'g', 7));
    for (int i = 0; i < 5; ++i)
        setEditText(ui.ct[i], QString::number(m_v3Copy.f64(BatUserCfg::kCtCoefficients + 8 * i), 'g', 6));
    {
        // Without the blocker, clear and addItems would run the port mode slot on the way, and it
        // refills the baud box. The V3 block is shown with ArcNet selected, so the rates below are
        // the ArcNet ones.
        const QSignalBlocker blocker(ui.comboBox_MainPortMode_2);
        ui.comboBox_MainPortMode_2->clear();
        ui.comboBox_MainPortMode_2->addItems({tr("Serial (Async 0)"), tr("ArcNet")});
        ui.comboBox_MainPortMode_2->setCurrentIndex(1);
    }
    fillBaudRateCombo(ui.comboBox_MainBaudRate_2, false, false);
    // Code 3 is the first entry, hence the 3 taken off here and added back in
    // on_comboBox_MainBaudRate_2_currentIndexChanged.
    app::setCurrentIndexNoSignals(ui.comboBox_MainBaudRate_2, m_v3Copy.u16(BatUserCfg::kArcNetBaudCode) - 3);
    {
        const QSignalBlocker blocker(ui.comboBox_AuxMode_2);
        ui.comboBox_AuxMode_2->clear();
        ui.comboBox_AuxMode_2->addItem(tr("Serial (Async 1)"));
        ui.comboBox_AuxMode_2->setCurrentIndex(0);
    }
    fillComboFromList(ui.comboBox_AuxBaudRate_2, kAuxBauds);
    app::setCurrentIndexNoSignals(ui.comboBox_AuxBaudRate_2, m_v3Copy.u16(BatUserCfg::kAuxBaudCode) - 2);
    // Cleared first, since updateApplyButtons returns at once while it is set.
    m_filling = false;
    updateApplyButtons();
}

void DeviceBathyProps::showV7Block()
{
    DeviceBathyPropsForm& ui = *m_ui;
    m_filling = true;
    const bool board40 = m_v7Copy.u8(BatV7UserCfg::kComBoard) == kV7ComBoard;
    showV7Groups(board40);
    if (board40)
        showComBoardInfo();
    for (QWidget* w : std::initializer_list<QWidget*>{ui.groupBox_Connection, ui.groupBox_MainPort,
                                                      ui.groupBox_AuxPorts, ui.toolButton_LoadConfig,
                                                      ui.toolButton_SaveConfig})
        w->setEnabled(true);
    if (m_v7Copy.u16(BatV7UserCfg::kBlockLength) >= BatV7UserCfg::kSize)
        ui.groupBox_SpikeFilter->show();
    const bool engineering = app::getEngineeringMode();
    for (QTextEdit* e : {ui.textEdit_DQSerNo, ui.textEdit_CTSerNo, ui.textEdit_CTSerNo_2})
        e->setReadOnly(!engineering);
    for (QTextEdit* e : ui.dq)
        e->setReadOnly(!engineering);
    for (QTextEdit* e : ui.ct)
        e->setReadOnly(!engineering);
    setEditText(ui.textEdit_DQSerNo, QString::number(m_v7Copy.u32(BatV7UserCfg::kDqSerial)));
    setEditText(ui.textEdit_CTSerNo, QString::number(m_v7Copy.u32(BatV7UserCfg::kCtSerial)));
    setEditText(ui.textEdit_CTSerNo_2, QString::number(m_v7Copy.u32(BatV7UserCfg::kCtSerial)));
    for (int i = 0; i < 14; ++i)
        setEditText(ui.dq[i], QString::number(m_v7Copy.f64(BatV7UserCfg::kDqCoefficients + 8 * i), 'g', 7));
    // No CT coefficients are drawn from a V7 block, so their group is hidden and the CT serial
    // number is shown in its second box.
    ui.groupBox_CTCoeffs->hide();
    ui.groupBox_DQCoeffs->setTitle(tr("S/N + DigiQuartz Coefficients"));
    ui.label_CTSerNo_2->show();
    ui.textEdit_CTSerNo_2->show();
    ui.label_SerialNo->setEnabled(engineering);
    ui.lineEdit_SerialNo->setEnabled(engineering);
    ui.lineEdit_SerialNo->setReadOnly(!engineering);
    app::setTextNoSignals(ui.lineEdit_SerialNo, QString::number(m_v7Copy.u32(BatV7UserCfg::kUnitSerial)));
    app::setTextNoSignals(ui.lineEdit_RunTime, runTimeText(m_v7Copy.u32(BatV7UserCfg::kRunTime)));
    const std::uint8_t mode = m_v7Copy.u8(BatV7UserCfg::kMainPortMode);
    const std::uint8_t network = m_v7Copy.u8(BatV7UserCfg::kNetworkKind);
    {
        // The stored mode is used as the list index. With a network kind other than 0 on this
        // board, index 2 reads Ethernet; otherwise the entries already in the box stay.
        const QSignalBlocker blocker(ui.comboBox_MainPortMode_2);
        if (board40 && network != 0) {
            ui.comboBox_MainPortMode_2->clear();
            ui.comboBox_MainPortMode_2->addItems({tr("RS232"), tr("RS485"), tr("Ethernet")});
        }
        ui.comboBox_MainPortMode_2->setCurrentIndex(mode);
    }
    app::setCurrentIndexNoSignals(ui.comboBox_AuxMode_2, m_v7Copy.u8(BatV7UserCfg::kAuxPortMode));
    // Modes 0 and 1 take the serial rates. Mode 2 takes the ArcNet rates when the network kind is
    // 0, while a board on Ethernet has no rate to choose and gets an empty box.
    fillBaudRateCombo(ui.comboBox_MainBaudRate_2, mode != 2, false);
    if (mode != 2)
        app::setCurrentIndexNoSignals(ui.comboBox_MainBaudRate_2, m_v7Copy.u16(BatV7UserCfg::kSerialBaudCode) - 3);
    else if (board40 && network != 0)
        ui.comboBox_MainBaudRate_2->clear();
    else
        app::setCurrentIndexNoSignals(ui.comboBox_MainBaudRate_2, m_v7Copy.u16(BatV7UserCfg::kArcNetBaudCode) - 3);
    fillComboFromList(ui.comboBox_AuxBaudRate_2, kAuxBauds);
    app::setCurrentIndexNoSignals(ui.comboBox_AuxBaudRate_2, m_v7Copy.u16(BatV7UserCfg::kAuxBaudCode) - 2);
    // The choice depends on how many entries the connection box holds. With three, modes 0 and 1
    // pick entry 1, and mode 2 picks entry 0 for Ethernet or entry 2 for ArcNet; with two, the
    // serial modes pick entry 0 and ArcNet entry 1. A block without the mark only moves the box
    // off entry 0.
    if (m_v7Copy.u8(BatV7UserCfg::kLayoutMark) == kV7LayoutMark) {
        if (mode == 0 || mode == 1)
            ui.comboBox_ConnPort->setCurrentIndex(ui.comboBox_ConnPort->count() == 3 ? 1 : 0);
        else if (mode == 2)
            ui.comboBox_ConnPort->setCurrentIndex(network != 0 ? 0 : ui.comboBox_ConnPort->count() - 1);
    } else if (ui.comboBox_ConnPort->currentIndex() == 0) {
        ui.comboBox_ConnPort->setCurrentIndex(2);
    }
    m_filling = false;
    updateApplyButtons();
}

void DeviceBathyProps::showV7Groups(bool show)
{
    DeviceBathyPropsForm& ui = *m_ui;
    for (QWidget* w : std::initializer_list<QWidget*>{ui.groupBox_COMV7, ui.groupBox_V7Calcs, ui.groupBox_Controls,
                                                      ui.groupBox_AdvancedSetup, ui.pushButton_ApplyChanges_3})
        w->setVisible(show);
    // Before a V7 block has arrived the answer counts as yes, so the depth formula is hidden only
    // for a shown V7 sensor that is known not to emulate V3.
    const bool emulatesV3 = !m_model->v7UserBlockReceived() || m_v7Copy.u8(BatV7UserCfg::kEmulateV3) != 0;
    ui.groupBox_DepthFormula->setVisible(!(show && !emulatesV3));
}

void DeviceBathyProps::showComBoardInfo()
{
    DeviceBathyPropsForm& ui = *m_ui;
    QString lanMode;
    for (int i = 0; i < 4; ++i) {
        const std::uint16_t identity = m_v7Copy.u16(BatV7UserCfg::kBoardIds + 2 * i);
        // The kind sits above the low nine bits of the identity: 7185 / 512 gives 14, so ArcNet,
        // with 17 left over. If several of the four boards match, the last one sets the mode.
        const int kind = identity / 512;
        if (kind == 14)
            lanMode = QStringLiteral("ArcNet");
        else if (kind == 15 || kind == 33)
            lanMode = QStringLiteral("Ethernet");
        ui.boardLabel[i]->setText(boardLabel(identity));
        setPlainText(ui.boardText[i], boardRevision(identity));
    }
    setPlainText(ui.plainTextEdit_LanMode, lanMode);
    // The address boxes show octets only on Ethernet; otherwise they show dashes and are
    // read-only. Editing the MAC octets also needs engineering mode, the IP octets do not.
    const bool ethernet = lanMode == QStringLiteral("Ethernet");
    const bool engineering = app::getEngineeringMode();
    for (int i = 0; i < 4; ++i) {
        setPlainText(ui.ip[i], ethernet ? QString::number(m_v7Copy.u8(BatV7UserCfg::kIpAddress + i))
                                        : QStringLiteral("---"));
        ui.ip[i]->setReadOnly(!ethernet);
    }
    for (int i = 0; i < 6; ++i) {
        setPlainText(ui.mac[i], ethernet ? QStringLiteral("%1")
                                               .arg(m_v7Copy.u8(BatV7UserCfg::kMacAddress + i), 2, 16,
                                                    QLatin1Char('0'))
                                               .toUpper()
                                         : QStringLiteral("--"));
        ui.mac[i]->setReadOnly(!ethernet || !engineering);
    }
    std::uint32_t address = 0;
    // The first stored octet ends up highest: 1, 2, 3, 4 gives 0x01020304.
    for (int i = 0; i < 4; ++i)
        address = address << 8 | m_v7Copy.u8(BatV7UserCfg::kIpAddress + i);
    ui.widget_DeviceIP->onSetAddress(address);
    // The block holds the switch as an off flag, so 0 means the port is on.
    const bool auxOff = m_v7Copy.u8(BatV7UserCfg::kAuxPortOff) != 0;
    ui.radioButton_AuxOn->setChecked(!auxOff);
    ui.radioButton_AuxOff->setChecked(auxOff);
    if (m_model->fpgaCalibrationReceived()) {
        const FpgaCalibrationMsg& calibration = m_model->fpgaCalibration();
        ui.tableWidget_Calibration->setRowCount(16);
        // Each row takes two signed 16-bit values, the first row starting at byte 8 and each next
        // one four bytes on: row 3 reads bytes 20 and 22. setItem takes ownership of the item and
        // deletes the one it replaces.
        for (int row = 0; row < 16; ++row) {
            ui.tableWidget_Calibration->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
            ui.tableWidget_Calibration->setItem(
                row, 1, new QTableWidgetItem(QString::number(calibration.get<std::int16_t>(8 + 4 * row))));
            ui.tableWidget_Calibration->setItem(
                row, 2, new QTableWidgetItem(QString::number(calibration.get<std::int16_t>(10 + 4 * row))));
        }
    }
    const std::uint8_t mode = m_v7Copy.u8(BatV7UserCfg::kMainPortMode);
    ui.checkBox_HalfDuplex->setChecked(m_v7Copy.u8(BatV7UserCfg::kHalfDuplex) != 0);
    // Mode 1 is RS485 in the list showV7Block builds; there the half duplex box shows its state
    // but cannot be changed.
    ui.checkBox_HalfDuplex->setEnabled(mode != 1);
    ui.checkBox_DisableAutoComms->setChecked(m_v7Copy.u8(BatV7UserCfg::kDisableAutoComms) != 0);
    ui.checkBox_AltimeterEnabled->setChecked(m_v7Copy.u8(BatV7UserCfg::kAuxAltimeter) != 0);
    ui.checkBox_NoCTSensor->setChecked(m_v7Copy.u8(BatV7UserCfg::kNoCtSensor) != 0);
    ui.checkBox_CTCalMode->setChecked(m_v7Copy.u8(BatV7UserCfg::kCtCalMode) != 0);
    ui.checkBox_EmulateV3->setChecked(m_v7Copy.u8(BatV7UserCfg::kEmulateV3) != 0);
    ui.spinBox_AuxRate->setValue(m_v7Copy.get<std::int16_t>(BatV7UserCfg::kAuxRate));
    if (ui.groupBox_SpikeFilter->isEnabled()) {
        ui.checkBox_SpikeFilter->setChecked(m_v7Copy.u8(BatV7UserCfg::kSpikeFilter) != 0);
        ui.spinBox_SpikeThreshold->setValue(m_v7Copy.u16(BatV7UserCfg::kSpikeThreshold));
    }
}

void DeviceBathyProps::updateApplyButtons()
{
    if (m_filling)
        return;
    // Whole blocks are compared, not single edits, so changing a value from 5 to 6 and back to 5
    // puts the buttons out again. A coefficient retyped from its rounded display can still differ
    // from the stored double and keep them lit.
    const bool changed = m_v3 ? m_v3Copy != m_model->userBlock() : m_v7Copy != m_model->v7UserBlock();
    for (QPushButton* b : {m_ui->pushButton_ApplyChanges, m_ui->pushButton_ApplyChanges_2,
                           m_ui->pushButton_ApplyChanges_3})
        widgets::highlightButton(b, changed);
}

// The text edits of the Setup tab. Each edit goes into the copy beside the
// ones made before it: an edit of one field never drops another's.
void DeviceBathyProps::takeCoefficientText(QTextEdit* edit, std::size_t v3At, std::optional<std::size_t> v7At,
                                           bool serial)
{
    if (m_filling)
        return;
    const QString text = edit->toPlainText();
    // Refused text leaves the last stored value in the copy. A coefficient counts only once it has
    // a point, a serial number only without one.
    if (!isNumberText(text, !serial))
        return;
    const auto store = [&](auto& copy, std::size_t at) {
        if (serial)
            copy.template set<std::uint32_t>(at, text.toUInt());
        else
            copy.template set<double>(at, text.toDouble());
    };
    if (m_model->userBlockReceived() && m_v3)
        store(m_v3Copy, v3At);
    else if (m_model->v7UserBlockReceived() && v7At)
        store(m_v7Copy, *v7At);
    else
        return;
    updateApplyButtons();
}

void DeviceBathyProps::on_textEdit_DQSerNo_textChanged()
{
    takeCoefficientText(m_ui->textEdit_DQSerNo, BatUserCfg::kDqSerial, BatV7UserCfg::kDqSerial, true);
}
void DeviceBathyProps::on_textEdit_CTSerNo_textChanged()
{
    takeCoefficientText(m_ui->textEdit_CTSerNo, BatUserCfg::kCtSerial, BatV7UserCfg::kCtSerial, true);
}
void DeviceBathyProps::on_textEdit_CTSerNo_2_textChanged()
{
    takeCoefficientText(m_ui->textEdit_CTSerNo_2, BatUserCfg::kCtSerial, BatV7UserCfg::kCtSerial, true);
}

void DeviceBathyProps::on_lineEdit_SerialNo_textChanged(QString text)
{
    // A non-digit anywhere keeps the old number. An empty box passes the loop, and toUInt then
    // gives 0.
    for (const QChar c : text)
        if (!c.isDigit())
            return;
    m_v7Copy.set<std::uint32_t>(BatV7UserCfg::kUnitSerial, text.toUInt());
    if (!m_filling)
        updateApplyButtons();
}

void DeviceBathyProps::takeIpOctets()
{
    // The octets in storage order: plainTextEdit_IP1 (byte 84) is the address's first octet.
    const bool valid = gui::isValidIPv4Text(m_ui->ip[0]->toPlainText(), m_ui->ip[1]->toPlainText(),
                                            m_ui->ip[2]->toPlainText(), m_ui->ip[3]->toPlainText());
    // The address is taken as a whole: if the four boxes fail the check, all four bytes go back to
    // the ones the sensor reported, so typed and reported octets are not mixed.
    for (int i = 0; i < 4; ++i)
        m_v7Copy.set<std::uint8_t>(BatV7UserCfg::kIpAddress + i,
                                   valid ? static_cast<std::uint8_t>(m_ui->ip[i]->toPlainText().toUInt())
                                         : m_model->v7UserBlock().u8(BatV7UserCfg::kIpAddress + i));
    updateApplyButtons();
}

void DeviceBathyProps::takeMacOctet(int n)
{
    if (m_filling || !m_model->v7UserBlockReceived())
        return;
    const QString text = m_ui->mac[n]->toPlainText();
    // Eight hex digits are the most that fit toUInt's 32 bits; the cast keeps the lowest byte, so
    // 1A2 stores A2.
    if (!isHexText(text) || text.size() > 8)
        return;
    m_v7Copy.set<std::uint8_t>(BatV7UserCfg::kMacAddress + n, static_cast<std::uint8_t>(text.toUInt(nullptr, 16)));
    updateApplyButtons();
}

void DeviceBathyProps::on_comboBox_MainPortMode_2_currentIndexChanged(int index)
{
    DeviceBathyPropsForm& ui = *m_ui;
    // clear() sets the index to -1. Unblocked, on_comboBox_MainBaudRate_2_currentIndexChanged
    // would store that as code 2 though the user chose no rate.
    const QSignalBlocker blocker(ui.comboBox_MainBaudRate_2);
    // A V3 block gets no mode stored here: the box only selects whether the serial or the ArcNet
    // rate is on show for editing, so the buttons need no update.
    if (m_v3) {
        if (index == 0) {
            fillBaudRateCombo(ui.comboBox_MainBaudRate_2, true, false);
            ui.comboBox_MainBaudRate_2->setCurrentIndex(m_v3Copy.u16(BatUserCfg::kSerialBaudCode) - 3);
        } else if (index == 1) {
            fillBaudRateCombo(ui.comboBox_MainBaudRate_2, false, false);
            ui.comboBox_MainBaudRate_2->setCurrentIndex(m_v3Copy.u16(BatUserCfg::kArcNetBaudCode) - 3);
        }
        return;
    }
    // The mode goes into the copy at once, but each kind of rate is read from its own field there,
    // so switching modes back and forth keeps an edited rate.
    m_v7Copy.set<std::uint8_t>(BatV7UserCfg::kMainPortMode, static_cast<std::uint8_t>(index));
    updateApplyButtons();
    if (index == 0 || index == 1) {
        fillBaudRateCombo(ui.comboBox_MainBaudRate_2, true, false);
        ui.comboBox_MainBaudRate_2->setCurrentIndex(m_v7Copy.u16(BatV7UserCfg::kSerialBaudCode) - 3);
    } else if (index == 2) {
        if (m_v7Copy.u8(BatV7UserCfg::kNetworkKind) == 0) {
            fillBaudRateCombo(ui.comboBox_MainBaudRate_2, false, false);
            ui.comboBox_MainBaudRate_2->setCurrentIndex(m_v7Copy.u16(BatV7UserCfg::kArcNetBaudCode) - 3);
        } else {
            ui.comboBox_MainBaudRate_2->clear();
        }
    }
}

void DeviceBathyProps::on_comboBox_MainBaudRate_2_currentIndexChanged(int index)
{
    // The reverse of the subtraction made when filling: index 0 is code 3, index 4 is code 7.
    const auto code = static_cast<std::uint16_t>(index + 3);
    if (m_v3) {
        // Stored like every other change and sent with Apply, after its confirmation.
        const int mode = m_ui->comboBox_MainPortMode_2->currentIndex();
        // The serial and ArcNet rates have separate fields, and the mode box tells which one the
        // list belongs to; the other keeps its value.
        if (mode == 0)
            m_v3Copy.set<std::uint16_t>(BatUserCfg::kSerialBaudCode, code);
        else if (mode == 1)
            m_v3Copy.set<std::uint16_t>(BatUserCfg::kArcNetBaudCode, code);
    } else if (m_ui->comboBox_MainPortMode_2->currentIndex() == 2) {
        m_v7Copy.set<std::uint16_t>(BatV7UserCfg::kArcNetBaudCode, code);
    } else {
        m_v7Copy.set<std::uint16_t>(BatV7UserCfg::kSerialBaudCode, code);
    }
    updateApplyButtons();
}

void DeviceBathyProps::on_comboBox_AuxMode_2_currentIndexChanged(int index)
{
    if (m_v3)
        return;
    setV7Byte<std::uint8_t>(BatV7UserCfg::kAuxPortMode, static_cast<std::uint8_t>(index));
}

void DeviceBathyProps::on_comboBox_AuxBaudRate_2_currentIndexChanged(int index)
{
    // The offset is 2, not the main port's 3; index 0, 4800, is stored as 2.
    const auto code = static_cast<std::uint16_t>(index + 2);
    if (m_v3)
        m_v3Copy.set<std::uint16_t>(BatUserCfg::kAuxBaudCode, code);
    else
        m_v7Copy.set<std::uint16_t>(BatV7UserCfg::kAuxBaudCode, code);
    updateApplyButtons();
}

void DeviceBathyProps::on_radioButton_AuxOn_clicked(bool checked)
{
    setV7Byte<std::uint8_t>(BatV7UserCfg::kAuxPortOff, checked ? 0 : 1);
}
void DeviceBathyProps::on_radioButton_AuxOff_clicked(bool checked)
{
    setV7Byte<std::uint8_t>(BatV7UserCfg::kAuxPortOff, checked ? 1 : 0);
}
void DeviceBathyProps::on_checkBox_HalfDuplex_toggled(bool checked)
{
    if (!m_v3)
        setV7Byte<std::uint8_t>(BatV7UserCfg::kHalfDuplex, checked);
}
void DeviceBathyProps::on_checkBox_DisableAutoComms_toggled(bool checked)
{
    if (!m_v3)
        setV7Byte<std::uint8_t>(BatV7UserCfg::kDisableAutoComms, checked);
}
void DeviceBathyProps::on_checkBox_AltimeterEnabled_clicked(bool checked)
{
    setV7Byte<std::uint8_t>(BatV7UserCfg::kAuxAltimeter, checked);
}
void DeviceBathyProps::on_checkBox_CTCalMode_toggled(bool checked)
{
    setV7Byte<std::uint8_t>(BatV7UserCfg::kCtCalMode, checked);
}
void DeviceBathyProps::on_checkBox_NoCTSensor_toggled(bool checked)
{
    setV7Byte<std::uint8_t>(BatV7UserCfg::kNoCtSensor, checked);
}
void DeviceBathyProps::on_checkBox_EmulateV3_toggled(bool checked)
{
    // Only the flag changes at once; the depth formula group follows it the next time showV7Block
    // runs.
    setV7Byte<std::uint8_t>(BatV7UserCfg::kEmulateV3, checked);
}
void DeviceBathyProps::on_spinBox_AuxRate_valueChanged(int value)
{
    // int16_t makes this a two-byte write; showComBoardInfo reads the same field back as signed.
    setV7Byte<std::int16_t>(BatV7UserCfg::kAuxRate, static_cast<std::int16_t>(value));
}
void DeviceBathyProps::on_checkBox_SpikeFilter_clicked(bool checked)
{
    setV7Byte<std::uint8_t>(BatV7UserCfg::kSpikeFilter, checked);
}
void DeviceBathyProps::on_spinBox_SpikeThreshold_valueChanged(int value)
{
    setV7Byte<std::uint16_t>(BatV7UserCfg::kSpikeThreshold, static_cast<std::uint16_t>(value));
}

void DeviceBathyProps::sendEditCopy()
{
    // The whole block goes to the model, including edits made on the other tabs. The copy is kept,
    // and a block reported later replaces it.
    if (m_v3)
        m_model->onSetBatUserConfig(m_v3Copy);
    else
        m_model->onSetBatV7UserConfig(m_v7Copy);
}

void DeviceBathyProps::restoreEditCopy()
{
    // Both paths copy the model's block over all unsent edits, on every tab; if none has been
    // received they return with the copy unchanged.
    if (m_v3)
        setBatUserConfig();
    else
        setBatV7UserConfig();
}

void DeviceBathyProps::on_pushButton_ApplyChanges_clicked()
{
    // The buttons go dark before the question. After No, restoreEditCopy redraws and compares
    // again; after Yes they stay dark until the next comparison.
    for (QPushButton* b : {m_ui->pushButton_ApplyChanges, m_ui->pushButton_ApplyChanges_2,
                           m_ui->pushButton_ApplyChanges_3})
        widgets::highlightButton(b, false);
    if (confirm(tr("Are you sure you want to make these changes to %1?").arg(m_model->displayName(false))))
        sendEditCopy();
    else
        restoreEditCopy();
}

void DeviceBathyProps::on_pushButton_ApplyChanges_3_clicked() { on_pushButton_ApplyChanges_clicked(); }

void DeviceBathyProps::on_pushButton_ApplyChanges_2_clicked()
{
    for (QPushButton* b : {m_ui->pushButton_ApplyChanges, m_ui->pushButton_ApplyChanges_2,
                           m_ui->pushButton_ApplyChanges_3})
        widgets::highlightButton(b, false);
    const QString text = tr("Making these changes may result in loss of comms. Are you sure?");
    bool yes = false;
    const BatV7UserCfg& reported = m_model->v7UserBlock();
    // The note appears only when a V7 main port mode was changed and the sensor itself reports
    // auto comms as enabled. The flag is read from the reported block, so ticking the disable box
    // in the same edit still brings up the note.
    if (!m_v3 && m_v7Copy.u8(BatV7UserCfg::kMainPortMode) != reported.u8(BatV7UserCfg::kMainPortMode) &&
        reported.u8(BatV7UserCfg::kDisableAutoComms) == 0) {
        yes = QMessageBox::question(this, tr("Make Changes?"),
                                    tr("Note: The Main Port Mode change will be overriden as AutoComms is Enabled. "
                                       "Do you want to make these changes to %1?")
                                        .arg(m_model->displayName(false)),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton) == QMessageBox::Yes;
    } else {
        yes = confirm(text);
    }
    if (yes)
        sendEditCopy();
    else
        restoreEditCopy();
}

// Block files -------------------------------------------------------------------

void DeviceBathyProps::on_toolButton_SaveConfig_clicked()
{
    const QString caption = tr("Save UserBB Config File");
    const auto asks = currentFileAsks();
    const QString name = asks.saveName ? asks.saveName(caption)
                                       : filechooser::saveFileName(nullptr, caption, QString(),
                                                                      tr("UserBB Config File (*.UserBBCfg)"));
    if (name.isEmpty())
        return;
    // What is saved is the edit copy, unsent changes included, encoded for the generation on show.
    widgets::saveConfigFile(this, name, m_v3 ? encodeUserConfigFile(m_v3Copy) : encodeUserConfigFile(m_v7Copy));
}

// Loading changes only the edit copy: the values are shown, the buttons light if they differ from
// the sensor's, and sending still takes Apply and its confirmation.
void DeviceBathyProps::on_toolButton_LoadConfig_clicked()
{
    const QString caption = tr("Open UserBB Config File");
    const auto asks = currentFileAsks();
    const QString name = asks.openName ? asks.openName(caption)
                                       : filechooser::openFileName(nullptr, caption, QString(),
                                                                      tr("UserBB Config File (*.UserBBCfg)"));
    if (name.isEmpty())
        return;
    // Read on the disk worker, applied here once it is back.
    widgets::readConfigFile(this, name, mechsonar::kUserConfigFileSize + 1, [this](const widgets::ConfigFileRead& read) {
        // Both size checks return before the copy is touched, so edits already made survive a file
        // of the wrong length.
        if (read.size != mechsonar::kUserConfigFileSize) {
            QMessageBox::critical(nullptr, tr("Config Load Failed"), tr("Unexpected file size"), QMessageBox::Ok);
            return;
        }
        if (read.bytes.size() != mechsonar::kUserConfigFileSize) {
            // A file that cannot be read reads as empty: not the format.
            QMessageBox::critical(nullptr, tr("Config Load Failed"), tr("Invalid UserBBCfg format"), QMessageBox::Ok);
            return;
        }
        // m_v3 is read when the bytes arrive, not when the dialog was opened, so the file is
        // decoded for the generation shown at that moment.
        const mechsonar::UserConfigLoad result =
            m_v3 ? loadUserConfigFile(read.bytes, m_v3Copy) : loadUserConfigFile(read.bytes, m_v7Copy);
        if (result == mechsonar::UserConfigLoad::WrongFormat) {
            QMessageBox::critical(nullptr, tr("Config Load Failed"), tr("Invalid UserBBCfg format"), QMessageBox::Ok);
            return;
        }
        showVersionInfo();
        if (m_v3)
            showV3Block();
        else
            showV7Block();
        onBathyStatusChanged();
        updateApplyButtons();
    });
}

} // namespace bathy
