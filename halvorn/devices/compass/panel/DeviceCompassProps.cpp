/*
 * Shows and edits one compass model in a tabbed panel. The constructor fills the controls from the
 * model's settings with signals held back, then subscribes to the model. After that, edits go
 * through the on_ slots to the model, and records, text lines and status changes come back as
 * signals that update lamps, labels and button states. refreshAHRSState is the central step for
 * attitude sensors and can run again at any time. Delayed work shares a single timer that
 * remembers one slot, and a compass on another device's port reaches that device through
 * parentHost().
 */
#include "devices/compass/panel/DeviceCompassProps.h"

#include "application/widgets/ShowIfChanged.h"
#include "widgets/TypedPortPath.h"

#include "application/cmdline/RunModes.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "framework/base/NameBoxHint.h"
#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/AuxPortHost.h"
#include "framework/base/AliveTimer.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "devices/compass/model/DeviceAuxCompass.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/records/AhrsInfoLine.h"
#include "devices/compass/render/Compass3DRenderer.h"
#include "framework/controller/DeviceController.h"
#include "opengl/graph/DeviceZephalNavDiagnosticsGraphRenderer.h"
#include "opengl/widget/GLWidget.h"
#include "widgets/ColourButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>

namespace gui {

// Shared by all compass panels: the destructor stores the open tab and the next panel starts on
// it. It lasts as long as the program runs.
int DeviceCompassProps::s_lastTabIndex = 0;

namespace {

const QColor kPass(0, 143, 0);
const QColor kFail(143, 0, 0);
// For a lamp with no reading yet, as opposed to a pass or a fail.
const QColor kNeutral(Qt::gray);

// The graph's time window per item of its list, in minutes.
uint minutesOf(int index)
{
    // Item 3 gives 15 minutes. Item 0, and Qt's -1 for no selection, fall to the default of 1
    // minute.
    switch (index) {
    case 1: return 5;
    case 2: return 10;
    case 3: return 15;
    case 4: return 20;
    default: return 1;
    }
}

void light(widgets::ColourButton* lamp, bool pass) { lamp->setColour(pass ? kPass : kFail); }

} // namespace

DeviceCompassProps::DeviceCompassProps(std::shared_ptr<DeviceCompass> model, QWidget* parent)
    : QWidget(parent), m_model(std::move(model))
{
    m_timer = makeAliveTimer([this] { onTimerExpired(); });
    m_rescanTimer = makeAliveTimer([this] { rescanForSensor(); });
    // The lambda reads m_parentSettleStarting when the timer fires, so the value that counts is
    // the one set last before then.
    m_parentSettleTimer = makeAliveTimer([this] { continueStartOrAbort(m_parentSettleStarting); });
    // Besides building the widgets, setupUi connects the slots named on_<object>_<signal>. From
    // here on a plain setter on such a control would call its slot, which is why
    // initialiseControls uses the NoSignals setters.
    m_form.setupUi(this);
    m_form.tabWidget->setCurrentIndex(s_lastTabIndex);
    // removeTab takes the page out of the tab bar without deleting it, so insertAhrsPage can put
    // the same widget back once an attitude sensor shows up.
    if (!m_model->ahrsActive()) {
        m_form.tabWidget->removeTab(m_form.tabWidget->indexOf(m_form.tabAHRS));
        m_form.groupBox_AHRSOutput->hide();
        m_form.pushButton_ResetMFMResults->hide();
    }
    m_form.progressBar_Calibration2->setStyleSheet(
        QStringLiteral("QProgressBar{border: 1px solid transparent;background-color: rgba(0,0,0,0);}"));
    initialiseControls();

    DeviceCompass* m = m_model.get();
    using P = DeviceCompassProps;
    connect(m, &DeviceCompass::processCompassRec, this, &P::onProcessCompassRec);
    connect(m, &DeviceGeneric::processAsciiString, this, &P::onProcessAsciiString);
    connect(m, &DeviceGeneric::portsUpdated, this, &P::onPortsUpdated);
    connect(m, &DeviceCompass::displayDiagnosticsString, this, &P::onDisplayDiagnosticsString);
    connect(m, &DeviceCompass::exportNotWritten, this, [this](const QString& path, const QString& reason) {
        message(QMessageBox::Warning, tr("Not Exported"),
                tr("The AHRS samples were not written to \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason),
                QMessageBox::Ok);
    });
    connect(m, &DeviceCompass::receivedConfigAck, this, &P::onReceivedConfigAck);
    connect(m, &DeviceCompass::receivedMeasurementAck, this, &P::onReceivedMeasurementAck);
    connect(m, &DeviceCompass::receivedResetMFMAck, this, &P::onReceivedResetMFMAck);
    connect(m, &DeviceCompass::receivedMFMSuccessNotify, this, &P::onReceivedMFMSuccessNotify);
    connect(m, &DeviceCompass::showCalibrationProgress, this, [this](int p) { onShowCalibrationProgress(uint(p)); });
    connect(m, &DeviceCompass::showCalibrationProgress2, this, [this](int p) { onShowCalibrationProgress2(uint(p)); });
    // Each status change repeats the whole refresh, so button states follow the device's status
    // code without a separate update.
    connect(&m->getStatus(), &DeviceStatus::statusChanged, this, &P::onStatusChanged);
    connect(m, &DeviceCompass::receivedAHRSCalibrationState, this, &P::onReceivedAHRSCalibrationState);

    m_form.widget_DeviceAlerts->setTabPage(m_form.tabWidget, m_form.tabWidget->indexOf(m_form.tabDiagnostics));
    m_form.widget_DeviceAlerts->setAlerts(m->getStatus());
    connect(m_form.pushButton_BiasTip, &QToolButton::clicked, this, &P::showBiasToolTip);
    connect(m_form.pushButton_CalTip, &QToolButton::clicked, this, &P::showCalToolTip);

    // On another device's port the connection is not this panel's to choose: the port list is
    // hidden, and the baud rate is only displayed, taken from the parent in showParentDeviceInfo.
    if (isAuxiliary()) {
        m_form.comboBox_ConnPort->hide();
        m_form.label_ConnPort->hide();
        m_form.comboBox_ConnBaudRate->setEnabled(false);
        m_form.label_ConnBaudRate->setEnabled(false);
        showParentDeviceInfo();
    } else {
        m_form.label_LumoraDevice->hide();
        m_form.label_LumoraDeviceID->hide();
    }
    m_renderer = new opengl::Compass3DRenderer(this, m_model);
    m_form.openGLWidget->addRenderer(m_renderer);
}

DeviceCompassProps::~DeviceCompassProps()
{
    s_lastTabIndex = m_form.tabWidget->currentIndex();
    // The override cursor belongs to the whole application. If the panel closes while it has one
    // set, leaving it would keep the wait cursor on every other window.
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
}

bool DeviceCompassProps::isAuxiliary() const { return m_model->isAttachedThroughHub(); }

// Both parts are needed: a slot that has fired once stays in m_timerSlot, although the timer is no
// longer running.
bool DeviceCompassProps::timerActive() const { return m_timerSlot && m_timer->isActive(); }

QMessageBox::StandardButton DeviceCompassProps::message(QMessageBox::Icon icon, const QString& title,
                                                        const QString& text, QMessageBox::StandardButtons buttons)
{
    // When set, this function answers in place of a real box, so no window opens.
    if (m_messageBox)
        return m_messageBox(this, icon, title, text, buttons);
    QMessageBox box(icon, title, text, buttons, this);
    if (buttons & QMessageBox::No)
        box.setDefaultButton(QMessageBox::NoButton);
    // exec() runs its own event loop. Timers and model signals can therefore call other methods of
    // this panel before the answer is back, and callers should reread any state they need
    // afterwards.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void DeviceCompassProps::sendConfiguration(const std::function<void(Processor::CompassConfig&)>& change)
{
    // Changes are made on a copy and the complete block is handed over, so fields that change()
    // leaves alone keep the model's current values.
    Processor::CompassConfig config = m_model->configuration();
    change(config);
    m_model->onConfigureCompass(config);
}

// ---- Construction.

void DeviceCompassProps::initialiseControls()
{
    // All setters below hold back signals; otherwise showing the stored values would send them
    // straight to the model as if the user had entered them.
    loadConnectionSettings();
    const Processor::CompassConfig& config = m_model->configuration();
    app::setCurrentIndexNoSignals(m_form.comboBox_HeadingSel, config.headingMsgType);
    app::setCurrentIndexNoSignals(m_form.comboBox_PitchRollSel, config.attitudeMsgType);
    app::setCheckedNoSignals(m_form.checkBox_CompassVerifyChecksum, config.verifyChecksum);
    app::setCheckedNoSignals(m_form.checkBox_compassHeadingIsTrue, config.headingIsTrue);
    app::setDoubleValueNoSignals(m_form.spinBox_compassVariation, config.variation);
    const bool fromRaw = m_model->settings().hprFromRawAhrs;
    app::setCheckedNoSignals(m_form.checkBox_AHRSCalculateFromRaw, fromRaw);
    // Both buttons are off while the angles are calculated from raw data;
    // on_checkBox_AHRSCalculateFromRaw_clicked keeps the same rule when the box changes.
    m_form.pushButton_NoRotation->setEnabled(!fromRaw);
    m_form.pushButton_BiasTip->setEnabled(!fromRaw);
    refreshAHRSState();
    m_form.groupBox_AHRSInertialData->hide();
    m_magneticGraph = new opengl::DeviceZephalNavDiagnosticsGraphRenderer(m_model, this);
    m_form.openGLWidget_Graph->addRenderer(m_magneticGraph);
    m_form.openGLWidget_Graph->installEventFilter(this);
    m_form.pushButton_ResetMFMResults->hide();
}

void DeviceCompassProps::loadConnectionSettings()
{
    const devset::DeviceCompassSettings& settings = m_model->settings();
    app::setComboTextNoSignals(m_form.comboBox_ConnBaudRate, QString::number(settings.baudRate));
    widgets::acceptTypedPortPaths(m_form.comboBox_ConnPort);
    updatePortList(m_model->portList());
    app::setTextNoSignals(m_form.lineEdit_Name, QString::fromUtf8(m_model->configuration().name));
    // A name in the configuration wins and becomes the model's label. Only without one does the
    // field show the suffix of the model's display name, and then the label is left alone.
    if (m_form.lineEdit_Name->text().isEmpty())
        app::setStdTextNoSignals(m_form.lineEdit_Name,
                                 m_model->labelSuffix(m_model->displayName(false)).toUtf8().toStdString());
    else
        m_model->setLabel(QStringLiteral("Compass - ") + m_form.lineEdit_Name->text());
    gui::showListedName(m_form.lineEdit_Name, *m_model);
    app::setCurrentIndexNoSignals(m_form.comboBox_displayType, settings.displayType);
}

void DeviceCompassProps::updatePortList(const QStringList& ports)
{
    const DeviceController* controller = DeviceController::instance();
    // Without a controller there is nothing to mark as in use, and the list is filled all the
    // same.
    QStringList inUse = controller ? controller->secondPorts() : QStringList();
    const QString own = QString::fromStdString(m_model->settings().port);
    // The compass's own port must not be marked as taken in its own list: with COM3 and COM5 in
    // use and COM5 its own, only COM3 stays marked.
    inUse.removeAll(own);
    app::fillComboBoxNoSignals(m_form.comboBox_ConnPort, widgets::portsWithTypedPath(ports, own), inUse, own);
}

void DeviceCompassProps::onPortsUpdated(QStringList ports) { updatePortList(ports); }

void DeviceCompassProps::onStatusChanged(int) { refreshAHRSState(); }

void DeviceCompassProps::insertAhrsPage()
{
    // The test makes repeated calls harmless. When the tab bar has fewer than two pages, Qt
    // appends the page instead.
    if (m_form.tabWidget->indexOf(m_form.tabAHRS) < 0)
        m_form.tabWidget->insertTab(2, m_form.tabAHRS, tr("AHRS"));
}

void DeviceCompassProps::refreshAHRSState()
{
    const bool ahrs = m_model->ahrsActive();
    m_form.groupBox_CfgMsgSelect->setEnabled(!ahrs);
    m_form.checkBox_compassHeadingIsTrue->setEnabled(!ahrs);
    m_form.label_CfgHeadingIsTrue->setEnabled(!ahrs);
    // Without an attitude sensor the rest does not apply. An AHRS page that is already in the tab
    // bar stays there.
    if (!ahrs) {
        m_form.PlotMagCheckBox->hide();
        return;
    }
    // This has to come before the product info is replayed below: onProcessAsciiString refreshes
    // again when the page is missing, and with the page in place that call does not loop back
    // here.
    insertAhrsPage();
    m_form.groupBox_AHRSOutput->show();
    m_form.PlotMagCheckBox->show();
    // All lamps go back to grey first. Replaying the stored product info further down lights the
    // nine self-test lamps again, so the reset must not be moved after it.
    for (widgets::ColourButton* lamp : {m_form.widget_MagX, m_form.widget_MagY, m_form.widget_MagZ, m_form.widget_GyroX,
                                        m_form.widget_GyroY, m_form.widget_GyroZ, m_form.widget_AccelX,
                                        m_form.widget_AccelY, m_form.widget_AccelZ, m_form.widget_MagQuality,
                                        m_form.widget_GyroQuality, m_form.widget_AccelQuality, m_form.widget_AHRSFilter}) {
        lamp->setEnabled(false);
        lamp->setColour(kNeutral);
    }
    for (QLabel* l : {m_form.label_MagQuality, m_form.label_GyroQuality, m_form.label_AccelQuality, m_form.label_AHRSFilter})
        l->setText(QStringLiteral("N/A"));
    const DeviceStatus& status = m_model->getStatus();
    // With no product info yet, the sensor is asked for it on each refresh, but only under status
    // code 0.
    if (m_model->productInfo().isEmpty()) {
        if (status.statusCode() == 0)
            m_model->onQueryAHRSProductInfo();
    } else {
        onProcessAsciiString(m_model->productInfo());
    }
    m_form.groupBox_Zero->hide();
    m_form.groupBox_AHRSSelfTest->hide();
    m_form.groupBox_AHRSDataQuality->hide();
    m_form.groupBox_AHRSFilterStatus->hide();
    const Processor::CompassConfig& config = m_model->configuration();
    // In calibration mode the button is the way back, so it is enabled whatever the status code.
    // The early return leaves the calibration group and the other buttons as they are.
    if (config.magneticCalibrationMode) {
        m_form.pushButton_MagneticCalibration->setEnabled(true);
        m_form.pushButton_MagneticCalibration->setText(tr("Return to Measurement mode"));
        return;
    }
    m_form.groupBox_MagneticCalibration->hide();
    // Outside engineering mode this overrides the show() of the output group made earlier in the
    // same pass.
    if (!app::getEngineeringMode()) {
        m_form.pushButton_ZeroHeading->hide();
        m_form.groupBox_AHRSOutput->hide();
        m_form.pushButton_ResetMFMResults->hide();
    }
    const int code = status.statusCode();
    // Code 0 is ready. Code 1 is ready only while data arrives and no product info is known: code
    // 1 with data and known info gives false, as does code 2.
    const bool ready = code == 0 || (code == 1 && status.isReceiving() && m_model->productInfo().isEmpty());
    for (QPushButton* b : {m_form.pushButton_MagneticCalibration, m_form.pushButton_ZeroMode,
                           m_form.pushButton_StatusInfo, m_form.pushButton_ResetMFMResults})
        b->setEnabled(ready);
    // Each zero button is off while its reset flag is set in the configuration; undo stays
    // available in either case.
    m_form.pushButton_ZeroHeading->setEnabled(!config.resetHeading);
    m_form.pushButton_ApplyZero->setEnabled(!config.resetOrientation);
    m_form.pushButton_UndoZero->setEnabled(true);
    // This setter lets its signal through. The slot then gives the model the mode that was just
    // read from it, since item 1 stands for 3D in both places.
    m_form.comboBox_calMode->setCurrentIndex(m_model->settings().calibrationMode3D ? 1 : 0);
    m_form.progressBar_NoRotation->hide();
    m_form.label_UpsideDown->hide();
}

DeviceCompassProps::ParentHost DeviceCompassProps::parentHost() const
{
    auto* aux = dynamic_cast<DeviceAuxCompass*>(m_model.get());
    // An auxiliary compass that does not know its port cannot ask the parent about it, so it
    // counts as having no parent host.
    if (!aux || aux->portIndex() == std::uint32_t(DeviceAuxCompass::kUnknownPort))
        return {};
    ParentHost found;
    found.device = aux->lockParent();
    // host is the same object as device seen through another interface, not a second owner. Keep
    // the ParentHost for as long as host is used. A parent that is gone or hosts no ports gives an
    // empty result.
    found.host = dynamic_cast<AuxPortHost*>(found.device.get());
    found.port = aux->portIndex();
    if (!found.host)
        return {};
    return found;
}

void DeviceCompassProps::showParentDeviceInfo()
{
    const ParentHost parent = parentHost();
    if (!parent.host) {
        m_form.label_LumoraDeviceID->setText(QStringLiteral("N/A"));
        return;
    }
    const AuxPortHost::Kind kind = parent.host->auxHostKind();
    // For this kind the labels and the baud rate stay as the form has them, and the parent's
    // removal is not watched.
    if (kind == AuxPortHost::Kind::Other)
        return;
    if (kind == AuxPortHost::Kind::ScanningSonar)
        m_form.label_LumoraDevice->setText(tr("Sonar Node"));
    m_form.label_LumoraDeviceID->setText(QString::number(parent.device->getDeviceID()));
    // findText gives -1 when the parent's rate is not in the list; the shown rate is then left
    // unchanged.
    const int baud = m_form.comboBox_ConnBaudRate->findText(QString::number(parent.host->auxPortBaudRate(parent.port)));
    if (baud >= 0)
        app::setCurrentIndexNoSignals(m_form.comboBox_ConnBaudRate, baud);
    // Dropping the earlier connection first keeps a repeated call from stacking handlers or still
    // listening to a former parent.
    disconnect(m_parentRemoved);
    m_parentRemoved = connect(parent.device.get(), &DeviceBase::deviceRemoved, this, &DeviceCompassProps::onParentDeviceRemoved);
}

void DeviceCompassProps::onParentDeviceRemoved()
{
    disconnect(m_parentRemoved);
    m_form.label_LumoraDeviceID->setText(QStringLiteral("N/A"));
}

bool DeviceCompassProps::suspendParentImagingSonar(bool suspend)
{
    const ParentHost parent = parentHost();
    // False means nothing was sent, because there is no parent or it is not an imaging sonar. True
    // means the request to suspend or resume was passed on.
    if (!parent.host || parent.host->auxHostKind() != AuxPortHost::Kind::ImagingSonar)
        return false;
    parent.host->suspendPingingForAuxSensor(suspend);
    return true;
}

// ---- What the sensor sends.

void DeviceCompassProps::onProcessCompassRec(VQF::CompassDataRecord record)
{
    m_compassRec = record;
    m_recordSinceBiasTick = true;
    app::setValueIfChanged(m_form.doubleSpinBox_Heading, record.heading);
    app::setValueIfChanged(m_form.doubleSpinBox_Pitch, record.pitch);
    app::setValueIfChanged(m_form.doubleSpinBox_Roll, record.roll);
    // What follows reads flags that are shown only for an attitude sensor; a plain compass stops
    // after its three angles.
    if (!m_model->ahrsActive())
        return;
    m_form.label_UpsideDown->setVisible(m_model->upsideDown());
    const std::uint32_t status = record.statusFlags;
    // In these three bits a set bit means trouble, while in the filter bit below it means good. A
    // status of 0x28000 has 0x20000 and 0x8000 set: gyro clipped, magnetometer and accelerometer
    // okay, filter okay.
    const struct {
        std::uint32_t clippedBit;
        widgets::ColourButton* lamp;
        QLabel* text;
    } qualities[] = {{0x10000, m_form.widget_MagQuality, m_form.label_MagQuality},
                     {0x8000, m_form.widget_GyroQuality, m_form.label_GyroQuality},
                     {0x4000, m_form.widget_AccelQuality, m_form.label_AccelQuality}};
    for (const auto& q : qualities) {
        const bool clipped = (status & q.clippedBit) != 0;
        light(q.lamp, !clipped);
        q.text->setText(clipped ? QStringLiteral("Clipped") : QStringLiteral("Okay"));
    }
    const bool filterValid = (status & 0x20000) != 0;
    light(m_form.widget_AHRSFilter, filterValid);
    m_form.label_AHRSFilter->setText(filterValid ? QStringLiteral("Okay") : QStringLiteral("Invalid"));
}

void DeviceCompassProps::onProcessAsciiString(QString line)
{
    // The length test must stay first, because the others read characters 0 to 3. A match only
    // shows the output group; the line is still handled below.
    if (line.size() >= 4 && !line[0].isDigit() && !line[1].isDigit() && line[2].unicode() == 0x36 &&
        (line[3].unicode() == 0x22 || line[3].unicode() == 0x31))
        m_form.groupBox_AHRSOutput->show();
    if (isAhrsInfoLine(line)) {
        // A first info line can arrive before the page exists. The page goes in before the
        // refresh, and the output group is shown after it because the refresh may hide that group.
        if (m_form.tabWidget->indexOf(m_form.tabAHRS) < 0) {
            insertAhrsPage();
            refreshAHRSState();
            m_form.groupBox_AHRSOutput->show();
        }
        // An info line that cannot be parsed ends here and does not reach the raw text either. The
        // page added above stays.
        const std::optional<AhrsInfo> info = parseAhrsInfo(line);
        if (!info)
            return;
        {
            const QSignalBlocker blocked(m_form.groupBox_Info);
            m_form.groupBox_Info->setTitle(QStringLiteral("Sensor Info <") + info->sensorName + QLatin1Char('>'));
        }
        app::setTextNoSignals(m_form.lineEdit_SerialNumber, info->serialNumber);
        app::setTextNoSignals(m_form.lineEdit_FirmwareRev, info->firmware);
        m_form.groupBox_AHRSSelfTest->setEnabled(true);
        // The order is that of the bits in selfTest, with bit 0 for accelerometer X and bit 8 for
        // magnetometer Z. With 0x1F7 only bit 3 is clear, so gyro X turns red and the other eight
        // turn green.
        widgets::ColourButton* const lamps[] = {m_form.widget_AccelX, m_form.widget_AccelY, m_form.widget_AccelZ,
                                                m_form.widget_GyroX,  m_form.widget_GyroY,  m_form.widget_GyroZ,
                                                m_form.widget_MagX,   m_form.widget_MagY,   m_form.widget_MagZ};
        for (int bit = 0; bit < 9; ++bit)
            light(lamps[bit], (info->selfTest >> bit) & 1u);
        return;
    }
    // Lines that arrive during a pause are lost, not kept for later. Info lines were dealt with
    // above, so a pause does not hold them up.
    if (line.isEmpty() || m_form.pauseDisplayCheckBox->isChecked())
        return;
    m_form.plainTextEdit_RawCompass->appendPlainText(rawLineForDisplay(line));
}

void DeviceCompassProps::onDisplayDiagnosticsString(QString text)
{
    if (m_form.pauseDisplayCheckBox->isChecked())
        return;
    m_form.plainTextEdit_RawCompass->appendPlainText(QTime::currentTime().toString(Qt::TextDate) +
                                                     QLatin1Char(' ') + text);
}

// ---- Controls that pass a value on.

void DeviceCompassProps::on_comboBox_ConnPort_currentIndexChanged(const QString& text)
{
    m_model->onSetConnectionPort(text.toUtf8().toStdString());
}

void DeviceCompassProps::on_comboBox_ConnBaudRate_currentIndexChanged(const QString& text)
{
    // Text that is not a number becomes 0 and is passed on as such.
    m_model->onSetBaudRate(text.toInt(nullptr, 10));
}

void DeviceCompassProps::on_comboBox_HeadingSel_currentIndexChanged(int index)
{
    // Tested before the cast, so that an index outside the list of heading types never becomes an
    // enum value.
    if (index >= Processor::HeadingMsgNone && index <= Processor::HeadingMsgAuto)
        m_model->onSetHeadingMessageType(static_cast<Processor::EHeadingMsgType>(index));
}

void DeviceCompassProps::on_comboBox_PitchRollSel_currentIndexChanged(int index)
{
    // Qt reports -1 when nothing is selected; that is not a message type.
    if (index >= 0)
        m_model->onSetAttitudeMessageType(index);
}

// clicked comes from the user only; setting the box from code does not emit it.
void DeviceCompassProps::on_checkBox_CompassVerifyChecksum_clicked(bool checked) { m_model->onSetVerifyCheckSum(checked); }

void DeviceCompassProps::on_checkBox_compassHeadingIsTrue_clicked(bool checked) { m_model->onSetHeadingIsTrue(checked); }

void DeviceCompassProps::on_spinBox_compassVariation_valueChanged(double value) { m_model->onSetVariation(value); }

void DeviceCompassProps::on_comboBox_displayType_activated(int index) { m_model->onSetDisplayType(index); }

// Item 1 is the 3D mode and any other index is not, the same mapping refreshAHRSState uses to
// select the item.
void DeviceCompassProps::on_comboBox_calMode_currentIndexChanged(int index) { m_model->onSetCalibrationMode(index == 1); }

// The control named just comboBox is the graph's time list; minutesOf turns its item into minutes.
void DeviceCompassProps::on_comboBox_currentIndexChanged(int index) { m_model->onAHRSGraphTimeChanged(minutesOf(index)); }

void DeviceCompassProps::on_pushButton_ExportAHRS_clicked() { m_model->onAHRSGraphDataExport(); }

void DeviceCompassProps::on_clearButton_clicked() { m_form.plainTextEdit_RawCompass->clear(); }

void DeviceCompassProps::on_checkBox_AHRSCalculateFromRaw_clicked(bool checked)
{
    m_model->onSetAHRSCalculateFromRaw(checked);
    m_form.pushButton_NoRotation->setEnabled(!checked);
    m_form.pushButton_BiasTip->setEnabled(!checked);
}

void DeviceCompassProps::on_PlotMagCheckBox_toggled(bool checked)
{
    // The alerts and the inertial data take turns: one is shown while the other is hidden.
    m_form.groupBox_Alerts->setVisible(!checked);
    m_form.groupBox_AHRSInertialData->setVisible(checked);
}

void DeviceCompassProps::on_lineEdit_Name_editingFinished()
{
    const QString entered = m_form.lineEdit_Name->text();
    // An empty field removes the label and skips the check for duplicates.
    if (entered.isEmpty()) {
        m_model->setLabel(QString());
    } else {
        if (const DeviceController* controller = DeviceController::instance()) {
            const QString own = m_model->displayName(false);
            for (const DeviceBasePtr& device : const_cast<DeviceController*>(controller)->deviceList().devices()) {
                if (!device)
                    continue;
                const QString other = device->displayName(false);
                // A name that another device already shows is refused: the field is emptied and
                // neither label nor compass name changes. The device's own display name is passed
                // over, and so is any display name containing "GPS".
                if (device->labelSuffix(other) == entered && other != own &&
                    !other.contains(QLatin1String("GPS"))) {
                    m_form.lineEdit_Name->clear();
                    return;
                }
            }
        }
        m_model->setLabel(QStringLiteral("Compass - ") + entered);
    }
    // The name is read back from the model's display name, so this has to follow setLabel; before
    // it, the old name would be sent.
    m_model->onSetCompassName(m_model->labelSuffix(m_model->displayName(false)));
}

void DeviceCompassProps::closeEvent(QCloseEvent* event)
{
    // Only a running calibration is worth the question.
    if (!m_model->configuration().magneticCalibrationMode) {
        event->accept();
        return;
    }
    // The event is refused before the question is asked, so any answer but Yes keeps the panel
    // open.
    event->ignore();
    if (message(QMessageBox::Question, tr("Close Confirmation"), tr("Stop current calibration?"),
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        event->accept();
}

// ---- The timer.

void DeviceCompassProps::startTimer(int ms, void (DeviceCompassProps::*slot)(), bool repeat)
{
    // There is one timer for all delayed steps. Starting it replaces the slot, interval and repeat
    // setting of whatever was waiting, and the replaced slot is not called.
    m_timerSlot = slot;
    m_timerInterval = ms;
    m_timerRepeats = repeat;
    m_timer->start(ms);
}

void DeviceCompassProps::stopTimer(void (DeviceCompassProps::*slot)())
{
    // A step can stop only its own wait. If another slot has taken over the timer since, the call
    // does nothing.
    if (m_timerSlot != slot)
        return;
    m_timer->stop();
    m_timerSlot = nullptr;
}

void DeviceCompassProps::onTimerExpired()
{
    // The slot is copied first because the called method may itself start or stop the timer and so
    // change m_timerSlot.
    const auto slot = m_timerSlot;
    if (!slot)
        return;
    // The restart comes before the call so that the slot has the last word: a slot that calls
    // stopTimer ends the repetition, which a restart afterwards would undo.
    if (m_timerRepeats)
        m_timer->start(m_timerInterval);
    (this->*slot)();
}

// Makes this panel the properties page for device type 33 and the auxiliary compass type. The
// factory returns null for a device that is not a DeviceCompass; otherwise the panel shares
// ownership of the model, which therefore lives at least as long as the panel.
void registerDeviceCompassPanel()
{
    const auto make = [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto model = std::dynamic_pointer_cast<DeviceCompass>(device);
        return model ? new DeviceCompassProps(model, parent) : nullptr;
    };
    registerPropertiesPanel({33, DeviceAuxCompass::kTypeId}, make);
}

} // namespace gui
