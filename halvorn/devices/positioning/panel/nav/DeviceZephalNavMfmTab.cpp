// The AHRS's toolboxes on the positioning system's panel: the magnetic
// field calibration, the orientation and heading zeroing and the gyro bias
// estimation, built as their own page and then moved under the AHRS tab's
// identity and configuration, with the 3-D view of a private compass model
// that the panel steers through the flags of that compass's configuration.
// Every timed step (the calibration's start, the zeroing, the bias ticks and
// the wait before the AHRS is looked for again) runs from the event loop.
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include "devices/compass/render/Compass3DRenderer.h"
#include "opengl/widget/GLWidget.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace gui {

namespace {

// Type number looked up in the device catalogue to create the panel's private compass.
constexpr int kCompassType = 33;
constexpr int kStartTickMs = 1000;
// Twenty ticks of 1000 ms let the start indicator run for 20 seconds at most. The range of
// progressBar_StartCalibration must reach this number, because QProgressBar ignores a value above
// its maximum and the count would then never end.
constexpr int kStartTicks = 20;
constexpr int kZeroingMs = 2000;
constexpr int kBiasTickMs = 1000;
// Ten ticks of 1000 ms make the 10 seconds promised in the bias tool tip. The range of
// progressBar_NoRotation must likewise reach this number.
constexpr int kBiasTicks = 10;
constexpr int kRescanWaitMs = 1200;
constexpr int kRescanBaud = 57600;
// Percentage the first-pass bar must have reached before Stop is enabled, for the 3D mode here and
// the 2D mode below.
constexpr unsigned kThreshold3D = 30;
constexpr unsigned kThreshold2D = 80;
// Pitch and roll must both be under this for the sensor to count as level, which preselects the 2D
// mode.
constexpr double kLevelTilt = 15.0;
// Largest change of heading, and below it of pitch and roll, from the reference record before a
// bias estimation is given up. Reaching the bound already counts as movement.
constexpr double kBiasHeadingBound = 5.0;
constexpr double kBiasTiltBound = 2.0;
// Status bits tested in the compass records: this one ends the wait for the calibration's start,
// the next one says that an orientation reset is in force.
constexpr std::uint32_t kFirstAfterStart = 0x80;
constexpr std::uint32_t kOrientationResetActive = 0x80000;
const char* const kInfoIcon = ":/icons/appbar.information.circle.png";

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Works on a copy of the bar's palette, so the setPalette at the end is what makes the colours
// take effect. darkText turns the text over the filled part black in all three colour groups.
void setHighlight(QProgressBar* bar, const QColor& active, const QColor& disabled, bool darkText)
{
    QPalette p = bar->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::Highlight, active);
    p.setColor(QPalette::Disabled, QPalette::Highlight, disabled);
    if (darkText)
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, QPalette::HighlightedText, QColor(0, 0, 0));
    bar->setPalette(p);
}

// The bar's own text is switched off; for the calibration the percentage appears in
// label_ValueProgress beside the bars instead.
QProgressBar* bar(QWidget* parent, const char* name, int maximum, const char* format)
{
    auto* b = named(new QProgressBar(parent), name);
    b->setRange(0, maximum);
    b->setValue(0);
    b->setTextVisible(false);
    b->setFormat(QString::fromLatin1(format));
    return b;
}

// The tool tip is left empty because the help is shown on a click, through the slots set in
// connectToolbox.
QToolButton* tipButton(QWidget* parent, const char* name)
{
    auto* b = named(new QToolButton(parent), name);
    b->setIcon(QIcon(QString::fromLatin1(kInfoIcon)));
    b->setAutoRaise(true);
    b->setToolTip(QString());
    return b;
}

} // namespace

// ---- The form.

void DeviceZephalNavProps::buildMfmTab()
{
    // Builds the groups on a page of their own, mostly without texts. retranslateMfm adds those,
    // and moveMfmGroupsIntoAhrsTab later takes the groups out and leaves the page empty.
    m_tabAhrsMfm = named(new QWidget(), "tabAHRSMFM");
    auto* column = new QVBoxLayout(m_tabAhrsMfm);

    auto* cal = named(new QGroupBox(m_tabAhrsMfm), "groupBox_MagneticCalibration");
    cal->setMinimumHeight(91);
    cal->setMaximumHeight(91);
    auto* calColumn = new QVBoxLayout(cal);
    auto* calButtons = new QHBoxLayout();
    calButtons->addWidget(named(new QPushButton(cal), "pushButton_StartCalibration"));
    auto* stop = named(new QPushButton(cal), "pushButton_StopCalibration");
    // Stop is enabled by onShowCalibrationProgress once enough of the first pass is done.
    stop->setEnabled(false);
    calButtons->addWidget(stop);
    calColumn->addLayout(calButtons);
    auto* calRow = new QHBoxLayout();
    auto* frame = named(new QFrame(cal), "frame");
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    frame->setMinimumWidth(101);
    frame->setMaximumHeight(21);
    auto* frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(0, 0, 0, 0);
    frameRow->addWidget(named(new QLabel(frame), "label_calMode"));
    auto* mode = named(new QComboBox(frame), "comboBox_calMode");
    // The two entries are placeholders whose order matters: index 0 is 2D and index 1 is 3D, as
    // retranslateMfm, resetToolboxes and the index-changed slot all assume.
    mode->addItems({QString(), QString()});
    mode->setMinimumWidth(90);
    mode->setMaximumWidth(94);
    frameRow->addWidget(mode);
    frameRow->addWidget(tipButton(frame, "pushButton_CalTip"));
    frameRow->addWidget(named(new QLabel(frame), "label_Progress"));
    calRow->addWidget(frame);
    auto* frame2 = named(new QFrame(cal), "frame_2");
    frame2->setFrameShape(QFrame::NoFrame);
    frame2->setFrameShadow(QFrame::Plain);
    frame2->setMaximumHeight(21);
    frame2->setMinimumWidth(205);   // room for the percentage right of the bars
    // Bottom to top: the first-pass bar, the second-pass bar over it, the percentage.
    auto* first = bar(frame2, "progressBar_Calibration", 100, "%p%");
    first->setAlignment(Qt::AlignLeft);
    first->setGeometry(0, 0, 171, 21);
    first->setMaximumSize(210, 21);
    setHighlight(first, QColor(255, 210, 0), QColor(0, 120, 215), true);
    QFont plain = first->font();
    plain.setBold(false);
    plain.setWeight(50);
    first->setFont(plain);
    auto* second = bar(frame2, "progressBar_Calibration2", 100, "%p%");
    second->setAlignment(Qt::AlignLeft);
    // Same rectangle as the first bar. The frame has no layout, so the positions are fixed by
    // hand, and the later sibling is drawn on top.
    second->setGeometry(0, 0, 171, 21);
    second->setMaximumSize(210, 21);
    setHighlight(second, QColor(0, 150, 0), QColor(0, 120, 215), false);
    auto* value = named(new QLabel(QStringLiteral("100%"), frame2), "label_ValueProgress");
    value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Starts 3 pixels right of the bars and ends at 174 + 31 = 205, the minimum width given to the
    // frame.
    value->setGeometry(174, 0, 31, 21);
    calRow->addWidget(frame2);
    calColumn->addLayout(calRow);
    column->addWidget(cal);

    auto* zero = named(new QGroupBox(m_tabAhrsMfm), "groupBox_Zero");
    zero->setMinimumHeight(56);
    auto* zeroGrid = new QGridLayout(zero);
    zeroGrid->setContentsMargins(6, 2, 6, 2);
    zeroGrid->setVerticalSpacing(2);
    auto* zeroRow = new QHBoxLayout();
    auto* applyZero = named(new QPushButton(zero), "pushButton_ApplyZero");
    applyZero->setMinimumWidth(130);
    zeroRow->addWidget(applyZero);
    auto* zeroHeading = named(new QPushButton(zero), "pushButton_ZeroHeading");
    zeroHeading->setMinimumWidth(130);
    zeroHeading->setMaximumWidth(150);
    zeroRow->addWidget(zeroHeading);
    auto* undo = named(new QPushButton(zero), "pushButton_UndoZero");
    undo->setMinimumWidth(100);
    zeroRow->addWidget(undo);
    zeroGrid->addLayout(zeroRow, 0, 0, 1, 7);
    auto* noRotation = named(new QPushButton(zero), "pushButton_NoRotation");
    // Disabled until the use of gyros is switched on, see on_checkBox_UseGyros_clicked.
    noRotation->setEnabled(false);
    noRotation->setCheckable(true);
    noRotation->setChecked(false);
    noRotation->setMinimumWidth(130);
    noRotation->setMaximumWidth(150);
    zeroGrid->addWidget(noRotation, 1, 0, 2, 1);
    zeroGrid->addWidget(tipButton(zero, "pushButton_BiasTip"), 1, 1, 2, 1);
    zeroGrid->addWidget(bar(zero, "progressBar_NoRotation", 10, ""), 1, 4, 2, 1);
    column->addWidget(zero);

    auto* view = named(new QGroupBox(m_tabAhrsMfm), "groupBox_3D");
    auto* viewGrid = new QGridLayout(view);
    m_calView = named(new opengl::GLWidget(view), "openGLWidget");
    viewGrid->addWidget(m_calView, 0, 0);
    // The start bar and its label are children of the 3-D view and not part of its layout, so they
    // float over the picture at fixed positions.
    auto* starting = bar(m_calView, "progressBar_StartCalibration", 20, "%p%");
    starting->setGeometry(80, 10, 111, 21);
    auto* initialising = named(new QLabel(m_calView), "label_Initialising");
    initialising->setGeometry(7, 13, 70, 16);
    QPalette green = initialising->palette();
    green.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 255, 0));
    green.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 255, 0));
    green.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    initialising->setPalette(green);
    QFont small = initialising->font();
    small.setPointSize(10);
    initialising->setFont(small);
    column->addWidget(view);
    m_tabs->addTab(m_tabAhrsMfm, QString());
}

// Goes by object name and sets the text in the way that fits the widget's kind. After the
// toolboxes have been moved the page is no longer a tab: indexOf then gives -1 and setTabText does
// nothing.
void DeviceZephalNavProps::retranslateMfm()
{
    m_tabs->setTabText(m_tabs->indexOf(m_tabAhrsMfm), tr("AHRS MFM"));
    const std::pair<const char*, const char*> texts[] = {
        {"groupBox_MagneticCalibration", "Magnetic Calibration Toolbox"},
        {"pushButton_StartCalibration", "Start Calibration"},
        {"pushButton_StopCalibration", "Stop and Write Results"},
        {"label_calMode", "Mode: "},
        {"label_Progress", "Progress: "},
        {"label_ValueProgress", "100%"},
        {"groupBox_Zero", "Zero Orientation Toolbox"},
        {"pushButton_ApplyZero", "Zero Inclination"},
        {"pushButton_ZeroHeading", "Zero Heading"},
        {"pushButton_UndoZero", "Undo Zero"},
        {"pushButton_NoRotation", "Start Bias Estimation"},
        {"label_Initialising", "Initialising..."},
        {"pushButton_MagneticCalibration", "Go to Magnetic Calibration mode"},
        {"pushButton_ZeroMode", "Zero Orientation / Gyro Bias"},
    };
    for (const auto& [name, text] : texts) {
        // A name that is not found gives null, all three casts then give null as well, and the
        // entry is skipped without an error.
        QObject* o = findChild<QObject*>(QString::fromLatin1(name));
        if (auto* l = qobject_cast<QLabel*>(o))
            l->setText(tr(text));
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            b->setText(tr(text));
        else if (auto* g = qobject_cast<QGroupBox*>(o))
            g->setTitle(tr(text));
    }
    auto* mode = ui<QComboBox>("comboBox_calMode");
    mode->setItemText(0, tr("2D Calibration"));
    mode->setItemText(1, tr("3D Calibration"));
}

// Needs both pages built and a QGridLayout on the AHRS tab, since the cast below is not checked.
// Adding a group to the grid gives it a new parent, so it leaves the old page.
void DeviceZephalNavProps::moveMfmGroupsIntoAhrsTab()
{
    // The second-pass bar lies over the first. Its background has to be transparent, or the first
    // pass would be hidden behind it.
    ui<QProgressBar>("progressBar_Calibration2")
        ->setStyleSheet(QStringLiteral("QProgressBar{border: 1px solid transparent;background-color: rgba(0,0,0,0);}"));
    auto* grid = static_cast<QGridLayout*>(m_tabAhrs->layout());
    // The tab now holds the toolboxes too: kept tight to fit the device manager's page.
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    const std::pair<const char*, int> rows[] = {
        {"groupBox_MagneticCalibration", 4}, {"groupBox_3D", 5}, {"groupBox_Zero", 6}};
    for (const auto& [name, row] : rows) {
        auto* group = ui<QGroupBox>(name);
        grid->addWidget(group, row, 0, 1, grid->columnCount());
        // The groups start hidden; the magnetic calibration and zeroing buttons bring them up when
        // needed.
        group->hide();
    }
    grid->setRowStretch(5, 1);
    // The room left goes to the 3-D view when it shows, and to nothing else.
    grid->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), 7, 0, 1, grid->columnCount());
    // removeTab does not delete the page, so it is given to the panel as a hidden child. That
    // keeps m_tabAhrsMfm a valid pointer for later calls of retranslateMfm.
    m_tabs->removeTab(m_tabs->indexOf(m_tabAhrsMfm));
    m_tabAhrsMfm->setParent(this);
    m_tabAhrsMfm->hide();
}

// Needs m_calView from buildMfmTab, and must run before connectToolbox and before any use of the
// view flags, which go through m_calCompass without a null check.
void DeviceZephalNavProps::createCalibrationCompass()
{
    m_calCompass = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(kCompassType));
    m_calRenderer = new opengl::Compass3DRenderer(this, m_calCompass);
    m_calView->addRenderer(m_calRenderer);
    m_calView->installEventFilter(this);
}

// Ties the device, the private compass and the panel together: device records feed the compass,
// its progress signals come back to the bars, and the device's acknowledgements drive the
// calibration from step to step.
void DeviceZephalNavProps::connectToolbox()
{
    using P = DeviceZephalNavProps;
    using M = DeviceZephalNav;
    DeviceZephalNav* d = m_device.get();
    DeviceCompass* c = m_calCompass.get();
    connect(d, &M::processCompassRec, c, &DeviceCompass::onProcessCompassRecord);
    // A negative progress becomes a huge unsigned number in the cast, -1 for example 4294967295,
    // and then fails the test for at most 100 in the slot, so the bar keeps its value.
    connect(c, &DeviceCompass::showCalibrationProgress, this, [this](int p) { onShowCalibrationProgress(uint(p)); });
    connect(c, &DeviceCompass::showCalibrationProgress2, this, [this](int p) { onShowCalibrationProgress2(uint(p)); });
    connect(d, &M::receivedConfigAck, this, &P::onReceivedConfigAck);
    connect(d, &M::receivedMeasurementAck, this, &P::onReceivedMeasurementAck);
    connect(d, &M::receivedResetMFMAck, this, &P::onReceivedResetMFMAck);
    connect(d, &M::receivedMFMSuccessNotify, this, &P::onReceivedMFMSuccessNotify);
    connect(ui<QToolButton>("pushButton_BiasTip"), &QToolButton::clicked, this, &P::showBiasToolTip);
    connect(ui<QToolButton>("pushButton_CalTip"), &QToolButton::clicked, this, &P::showCalToolTip);
}

// ---- The view flags and the timer.

bool DeviceZephalNavProps::viewFlag(ViewFlag flag) const
{
    // The compass's configuration is the one place these flags are kept; the panel holds no copy
    // that could drift from it.
    const Processor::CompassConfig& c = m_calCompass->configuration();
    switch (flag) {
    case ViewFlag::MagneticCalibration:
        return c.magneticCalibrationMode;
    case ViewFlag::CalibrationRunning:
        return c.calibrationInProgress;
    case ViewFlag::OrientationZeroed:
        return c.resetOrientation;
    case ViewFlag::HeadingZeroed:
        return c.resetHeading;
    }
    return false;
}

// Copies the configuration, changes one flag and hands the whole back, so the other settings
// survive. Code that must change two flags together makes its own copy, which gives the compass
// one change instead of two.
void DeviceZephalNavProps::setViewFlag(ViewFlag flag, bool on)
{
    Processor::CompassConfig c = m_calCompass->configuration();
    switch (flag) {
    case ViewFlag::MagneticCalibration:
        c.magneticCalibrationMode = on;
        break;
    case ViewFlag::CalibrationRunning:
        c.calibrationInProgress = on;
        break;
    case ViewFlag::OrientationZeroed:
        c.resetOrientation = on;
        break;
    case ViewFlag::HeadingZeroed:
        c.resetHeading = on;
        break;
    }
    m_calCompass->onConfigureCompass(c);
}

void DeviceZephalNavProps::setToolboxTimerFactory(AliveTimerFactory factory)
{
    // The old timer is stopped and dropped first, so the next runTimer creates one from the new
    // factory. An empty factory brings back makeAliveTimer.
    stopTimer();
    m_timer.reset();
    // Copied before the move in the next line, which leaves the argument unusable.
    m_timerFactory = factory;
    m_steps.setTimerFactory(std::move(factory));
}

// One timer serves the calibration's start, the zeroing and the bias ticks. A new run replaces the
// slot, interval and repeat mode of the one before, whose step is then no longer called.
void DeviceZephalNavProps::runTimer(int ms, void (DeviceZephalNavProps::*slot)(), bool repeat)
{
    if (!m_timer)
        m_timer = m_timerFactory ? m_timerFactory([this] { onTimerExpired(); })
                                 : makeAliveTimer([this] { onTimerExpired(); });
    m_timerSlot = slot;
    m_timerInterval = ms;
    m_timerRepeats = repeat;
    m_timer->start(ms);
}

// Clears the slot as well, so an expiry that still comes through after the stop finds nothing to
// call.
void DeviceZephalNavProps::stopTimer()
{
    if (m_timer)
        m_timer->stop();
    m_timerSlot = nullptr;
}

bool DeviceZephalNavProps::toolboxTimerActive() const { return m_timer && m_timer->isActive() && m_timerSlot; }

// Settles the timer's state before calling the slot, because the slot may itself call stopTimer or
// runTimer, and its decision has to be the last one.
void DeviceZephalNavProps::onTimerExpired()
{
    // Kept in a local, since a one-shot run clears the member before the call.
    const auto slot = m_timerSlot;
    if (!slot)
        return;
    if (m_timerRepeats)
        m_timer->start(m_timerInterval);
    else
        m_timerSlot = nullptr;
    (this->*slot)();
}

// Returns true when the user confirms with OK. m_notice, if set, takes the place of the message
// box. The box runs its own event loop, so acknowledgements and timer ticks can arrive before this
// returns; callers set their flags first.
bool DeviceZephalNavProps::notify(bool warning, const QString& title, const QString& text)
{
    if (m_notice)
        return m_notice(this, warning, title, text);
    const auto button = warning ? QMessageBox::warning(this, title, text) : QMessageBox::information(this, title, text);
    return button == QMessageBox::Ok;
}

// ---- Status and records.

void DeviceZephalNavProps::onProcessCompassRecToolbox(const VQF::CompassDataRecord& record)
{
    auto* starting = ui<QProgressBar>("progressBar_StartCalibration");
    // A record with this bit ends the start wait before the 20 ticks are up. The visibility test
    // also protects the shared timer: without it, such a record could stop a zeroing or a bias
    // estimation.
    if (starting->isVisible() && (record.statusFlags & kFirstAfterStart)) {
        stopTimer();
        starting->hide();
        ui<QLabel>("label_Initialising")->hide();
    }
    // Kept for the bias estimation, which takes its reference from here and compares against it on
    // each tick.
    m_lastRecord = record;
}

void DeviceZephalNavProps::onRecordOrientationReset(const VQF::CompassDataRecord& record)
{
    const bool resetActive = (record.statusFlags & kOrientationResetActive) != 0;
    auto* applyZero = ui<QPushButton>("pushButton_ApplyZero");
    // True when the button disagrees with the record. Reset active and button enabled gives true
    // != false, so both button and view are updated; with the button already disabled it gives
    // true != true and nothing is done. This keeps the compass from being configured anew for each
    // record.
    if (resetActive != !applyZero->isEnabled()) {
        applyZero->setEnabled(!resetActive);
        setViewFlag(ViewFlag::OrientationZeroed, resetActive);
    }
}

// Puts the AHRS tab back to its resting state: toolboxes hidden, self test shown, and the mode
// buttons enabled only if the device's status is OK.
void DeviceZephalNavProps::resetToolboxes()
{
    ui<QGroupBox>("groupBox_MagneticCalibration")->hide();
    ui<QGroupBox>("groupBox_Zero")->hide();
    ui<QGroupBox>("groupBox_AHRSSelfTest")->show();
    const bool ok = m_device->getStatus().statusCode() == StatusOk;
    for (const char* name :
         {"pushButton_MagneticCalibration", "pushButton_ZeroMode", "pushButton_RebootAHRS", "pushButton_RestoreAHRS"})
        ui<QPushButton>(name)->setEnabled(ok);
    ui<QPushButton>("pushButton_ZeroHeading")->setEnabled(true);
    ui<QPushButton>("pushButton_UndoZero")->setEnabled(true);
    // While the view is still zeroed the button is left as it is, because its disabled state
    // stands for a reset in force.
    if (!viewFlag(ViewFlag::OrientationZeroed))
        ui<QPushButton>("pushButton_ApplyZero")->setEnabled(true);
    {
        // Signals are blocked because this shows the compass's own setting; it must not come back
        // to the compass as a user's choice.
        const QSignalBlocker block(ui<QComboBox>("comboBox_calMode"));
        ui<QComboBox>("comboBox_calMode")->setCurrentIndex(m_calCompass->settings().calibrationMode3D ? 1 : 0);
    }
    ui<QProgressBar>("progressBar_NoRotation")->hide();
}

// ---- Magnetic calibration.

void DeviceZephalNavProps::showCalibrationMode(bool on)
{
    // Swaps the ordinary AHRS groups and buttons for the calibration group and the 3-D view, or
    // back. groupBox_Zero is not touched here.
    for (const char* name : {"groupBox_AHRSConfigData", "groupBox_AHRSSelfTest", "groupBox_AHRSDataQuality",
                             "groupBox_AHRSFilterStatus"})
        ui<QGroupBox>(name)->setVisible(!on);
    for (const char* name : {"pushButton_ApplyChanges_3", "pushButton_RebootAHRS", "pushButton_RestoreAHRS"})
        ui<QPushButton>(name)->setVisible(!on);
    ui<QGroupBox>("groupBox_MagneticCalibration")->setVisible(on);
    ui<QGroupBox>("groupBox_3D")->setVisible(on);
}

// Toggles between measurement and calibration. The view's flag is flipped first, then the device
// is toggled, and the device's resulting mode decides the final button text and what is shown.
void DeviceZephalNavProps::on_pushButton_MagneticCalibration_clicked()
{
    onShowCalibrationProgress(0);
    ui<QProgressBar>("progressBar_Calibration2")->setValue(0);
    ui<QLabel>("label_ValueProgress")->setText(QStringLiteral("0%"));
    // With a stop still unanswered, the click aborts the calibration and leaves the mode as it is.
    if (m_stopRequested) {
        m_device->onAHRSAbortCalibration();
        return;
    }
    auto* button = ui<QPushButton>("pushButton_MagneticCalibration");
    const bool view = !viewFlag(ViewFlag::MagneticCalibration);
    Processor::CompassConfig c = m_calCompass->configuration();
    c.magneticCalibrationMode = view;
    // Entering and leaving both clear the running flag; on_pushButton_StartCalibration_clicked
    // sets it.
    c.calibrationInProgress = false;
    m_calCompass->onConfigureCompass(c);
    if (view) {
        button->setText(tr("Return to Measurement mode"));
        const VQF::CompassDataRecord& r = m_calCompass->currentRecord();
        // Example: pitch 4 and roll -10 are both under 15, so 2D is preselected; pitch 20 gives
        // 3D. The user can still change it.
        const bool level = std::abs(r.pitch) < kLevelTilt && std::abs(r.roll) < kLevelTilt;
        ui<QComboBox>("comboBox_calMode")->setCurrentIndex(level ? 0 : 1);
    } else {
        button->setText(tr("Go to Magnetic Calibration mode"));
    }
    m_device->onAHRSToggleCalibrationMode();
    // Read after the toggle, since from here on the panel follows the device and not its own view
    // flag.
    const bool calibrating = m_device->calibrationMode();
    if (!calibrating)
        m_device->onSetIsOnline(true);
    button->setText(calibrating ? tr("Return to Measurement mode") : tr("Go to Magnetic Calibration mode"));
    showCalibrationMode(calibrating);
    ui<QPushButton>("pushButton_ZeroMode")->setEnabled(!calibrating);
    auto* start = ui<QPushButton>("pushButton_StartCalibration");
    start->setText(tr("Start Calibration"));
    start->setEnabled(true);
    ui<QProgressBar>("progressBar_StartCalibration")->hide();
    ui<QLabel>("label_Initialising")->hide();
}

// Leaves by the same toggle as the button, so the test matters: called with both sides already in
// measurement mode, the click would switch calibration on. Callers clear m_stopRequested
// beforehand, as the click would otherwise just abort.
void DeviceZephalNavProps::leaveCalibrationMode()
{
    if (viewFlag(ViewFlag::MagneticCalibration) || m_device->calibrationMode())
        on_pushButton_MagneticCalibration_clicked();
}

void DeviceZephalNavProps::on_pushButton_StartCalibration_clicked()
{
    auto* start = ui<QPushButton>("pushButton_StartCalibration");
    // The button's text is the state: it tells an abort from a start. The string must stay the
    // same as the one set at the end of this method.
    if (start->text() == tr("Abort Calibration")) {
        // The abort is not finished here. The flag makes onReceivedMeasurementAck leave the
        // calibration mode once the device has answered.
        m_abortRequested = true;
        m_device->onAHRSAbortCalibration();
        m_stopRequested = false;
        m_resultsWritten = false;
        return;
    }
    Processor::CompassConfig c = m_calCompass->configuration();
    c.magneticCalibrationMode = true;
    c.calibrationInProgress = true;
    m_calCompass->onConfigureCompass(c);
    ui<QPushButton>("pushButton_StopCalibration")->setEnabled(false);
    // Locked for the length of the run, and enabled again when the calibration has been confirmed,
    // has failed or was aborted.
    ui<QPushButton>("pushButton_MagneticCalibration")->setEnabled(false);
    m_resultsConfirmed = false;
    m_thresholdReached = false;
    // Sends the device to configuration first; its acknowledgement starts the next step in
    // onReceivedConfigAck. The private compass is told as well, so that it follows the same run.
    m_device->onAHRSGotoConfig();
    m_calCompass->onAHRSGotoConfig();
    auto* starting = ui<QProgressBar>("progressBar_StartCalibration");
    starting->setValue(0);
    starting->show();
    ui<QLabel>("label_Initialising")->show();
    runTimer(kStartTickMs, &DeviceZephalNavProps::onStartingCalibrationTimer, true);
    start->setText(tr("Abort Calibration"));
}

// Counts on the bar itself. At 20 it hides the indicator and stops the timer; the calibration is
// not aborted by this.
void DeviceZephalNavProps::onStartingCalibrationTimer()
{
    auto* starting = ui<QProgressBar>("progressBar_StartCalibration");
    starting->setValue(starting->value() + 1);
    if (starting->value() >= kStartTicks) {
        stopTimer();
        starting->hide();
        ui<QLabel>("label_Initialising")->hide();
    }
}

void DeviceZephalNavProps::onShowCalibrationProgress(uint progress)
{
    auto* first = ui<QProgressBar>("progressBar_Calibration");
    const unsigned threshold = m_calCompass->settings().calibrationMode3D ? kThreshold3D : kThreshold2D;
    // Tests the value already on the bar, before the new one is set. In 2D mode with reports of
    // 79, 81 and 83, Stop is enabled when 83 arrives. The flag then holds, so a later fall in
    // progress does not disable Stop again.
    if (!m_thresholdReached && unsigned(first->value()) >= threshold) {
        m_thresholdReached = true;
        ui<QPushButton>("pushButton_StopCalibration")->setEnabled(true);
    }
    // Values above 100 leave the bar and label alone.
    if (progress <= 100) {
        first->setValue(int(progress));
        ui<QLabel>("label_ValueProgress")->setText(QString::number(progress) + QLatin1Char('%'));
    }
}

void DeviceZephalNavProps::onShowCalibrationProgress2(uint progress)
{
    if (progress <= 100)
        ui<QProgressBar>("progressBar_Calibration2")->setValue(int(progress));
}

// Asks the device to stop and leaves the outcome to the answers: onReceivedMFMSuccessNotify goes
// on to write the results, onReceivedMeasurementAck reports a failure.
void DeviceZephalNavProps::on_pushButton_StopCalibration_clicked()
{
    ui<QPushButton>("pushButton_StopCalibration")->setEnabled(false);
    setViewFlag(ViewFlag::CalibrationRunning, false);
    // Set before the device is called, so that an answer finds the flag in place however soon it
    // comes.
    m_stopRequested = true;
    m_device->onAHRSStopCalibration();
    ui<QPushButton>("pushButton_StartCalibration")->setEnabled(false);
}

// Index 1 is 3D. Anything else, including the -1 of an empty selection, means 2D.
void DeviceZephalNavProps::on_comboBox_calMode_currentIndexChanged(int index)
{
    m_calCompass->onSetCalibrationMode(index == 1);
}

// Second step of the start: in calibration mode the old results are reset, and the acknowledgement
// of that leads to onReceivedResetMFMAck.
void DeviceZephalNavProps::onReceivedConfigAck()
{
    if (m_device->calibrationMode())
        m_device->onResetMFMResults();
}

void DeviceZephalNavProps::onReceivedResetMFMAck()
{
    if (!m_device->calibrationMode())
        return;
    // Hub E is switched off now and the scan follows 1200 ms later through m_steps, which is
    // separate from m_timer, so the start indicator keeps ticking. onReceivedMeasurementAck
    // switches the hub on again.
    m_device->onSetHubEOn(false);
    // The AHRS needs the pause before it is looked for; the window keeps answering meanwhile.
    m_steps.run({{kRescanWaitMs, [this] { m_device->onScanForAHRSDevice("Hub E", kRescanBaud); }}});
}

// The same notification has two meanings, told apart by the flags. After a stop it means the
// calibration ended well and the results can be written; after the write it means they were
// stored.
void DeviceZephalNavProps::onReceivedMFMSuccessNotify()
{
    if (m_stopRequested) {
        m_stopRequested = false;
        m_resultsWritten = true;
        m_device->onAHRSWriteResults();
        ui<QPushButton>("pushButton_StartCalibration")->setEnabled(false);
        return;
    }
    // A notification with neither a stop nor a write outstanding is ignored.
    if (!m_resultsWritten)
        return;
    // Set before the message opens, because a measurement acknowledgement arriving while it is
    // shown would otherwise be reported as a failed calibration.
    m_resultsConfirmed = true;
    if (notify(false, tr("Successful Calibration"), tr("Results of successful calibration have been written to device."))) {
        ui<QPushButton>("pushButton_MagneticCalibration")->setEnabled(true);
        leaveCalibrationMode();
        m_device->onAHRSAbortCalibration();
    }
}

// What the acknowledgement means depends on what was outstanding: a stop means the stop failed, an
// unconfirmed write means the calibration failed, and an abort means it is complete. In ordinary
// measurement it does no more than switch hub E back on if it was off.
void DeviceZephalNavProps::onReceivedMeasurementAck()
{
    bool ok = false;
    if (m_stopRequested) {
        // Cleared before the warning opens, so a second acknowledgement during the message does
        // not raise it again. The next block does the same with m_resultsWritten.
        m_stopRequested = false;
        m_device->onAHRSAbortCalibration();
        ok = notify(true, tr("Failure to stop Magnetic Calibration!"),
                    tr("The magnetic calibration failed to stop properly.\n"
                       "                              Restart the process.\n"));
    }
    if (m_resultsWritten && !m_resultsConfirmed) {
        m_stopRequested = false;
        m_resultsWritten = false;
        m_device->onAHRSAbortCalibration();
        ok = notify(true, tr("Magnetic Calibration failed!"),
                    tr("The magnetic calibration failed for one of these reasons:\n"
                       "                              * Non homogeneous magnetic field in measurement volume \n"
                       "                              * Saturation \n"
                       "                              * Large accelerations \n"
                       "                              * Limited rotation \n"
                       "                              * Extreme disturbance of magnetic field . \n"));
    }
    // Leaves the mode after a confirmed warning or a requested abort. The button is enabled first
    // because the run had locked it.
    if (ok || m_abortRequested) {
        m_abortRequested = false;
        ui<QPushButton>("pushButton_MagneticCalibration")->setEnabled(true);
        leaveCalibrationMode();
    }
    if (m_device->hubEOff())
        m_device->onSetHubEOn(true);
}

// ---- Zeroing.

void DeviceZephalNavProps::on_pushButton_ZeroMode_clicked()
{
    auto* zero = ui<QGroupBox>("groupBox_Zero");
    // isHidden looks at the group's own state. isVisible would also be false when the tab around
    // it is not showing, and the toggle would go the wrong way.
    const bool show = zero->isHidden();
    zero->setVisible(show);
    // The two toolboxes exclude each other: calibration cannot be entered while the zeroing group
    // is open.
    ui<QPushButton>("pushButton_MagneticCalibration")->setEnabled(!show);
    ui<QGroupBox>("groupBox_AHRSSelfTest")->setVisible(!show);
}

// Zeroing takes two calls to the device: with false now, and with true from onZeroingTimer 2000 ms
// later. The button stays disabled until a record, an undo or a reset of the toolboxes enables it.
void DeviceZephalNavProps::on_pushButton_ApplyZero_clicked()
{
    setViewFlag(ViewFlag::OrientationZeroed, !viewFlag(ViewFlag::OrientationZeroed));
    ui<QPushButton>("pushButton_ApplyZero")->setEnabled(false);
    m_orientationZeroPending = true;
    runTimer(kZeroingMs, &DeviceZephalNavProps::onZeroingTimer, false);
    m_device->onAHRSResetOrientation(false);
}

void DeviceZephalNavProps::on_pushButton_ZeroHeading_clicked()
{
    const double rotation = m_device->settings().transducerROffset;
    // The question is asked only for a rotation other than zero, and shows it with one decimal:
    // 12.34 appears as 12.3. Declining still goes on to zero the heading.
    if (rotation != 0.0 &&
        m_confirm(this, tr("Zero Transducer Rotation?"),
                  tr("Transducer Rotation is %1\u00b0. Zero this too?").arg(rotation, 0, 'f', 1))) {
        // Through the model, so the hub's processing hears of it at once.
        m_device->onSetUsblTransducerOffsetR(0.0f);
        // The model already has the new value, so the spin box is updated with its signals blocked
        // to avoid reporting it a second time.
        const QSignalBlocker block(ui<QDoubleSpinBox>("doubleSpinBox_ROffset"));
        ui<QDoubleSpinBox>("doubleSpinBox_ROffset")->setValue(0.0);
    }
    setViewFlag(ViewFlag::HeadingZeroed, !viewFlag(ViewFlag::HeadingZeroed));
    m_headingZeroPending = true;
    runTimer(kZeroingMs, &DeviceZephalNavProps::onZeroingTimer, false);
    m_device->onAHRSResetHeading(false);
}

// The pending flags say which of the two zeroings this expiry completes; the flag is cleared
// before the device is called.
void DeviceZephalNavProps::onZeroingTimer()
{
    stopTimer();
    if (m_headingZeroPending) {
        m_headingZeroPending = false;
        m_device->onAHRSResetHeading(true);
    } else if (m_orientationZeroPending) {
        m_orientationZeroPending = false;
        m_device->onAHRSResetOrientation(true);
    }
}

// Flips both flags in one copy of the configuration, so the compass gets a single change, and
// sends the device one undo request.
void DeviceZephalNavProps::on_pushButton_UndoZero_clicked()
{
    Processor::CompassConfig c = m_calCompass->configuration();
    c.resetOrientation = !c.resetOrientation;
    c.resetHeading = !c.resetHeading;
    m_calCompass->onConfigureCompass(c);
    ui<QPushButton>("pushButton_ApplyZero")->setEnabled(true);
    ui<QPushButton>("pushButton_ZeroHeading")->setEnabled(true);
    m_device->onAHRSUndoResetOrientation();
}

// ---- Gyro bias.

void DeviceZephalNavProps::on_checkBox_UseGyros_clicked(bool checked)
{
    // Bias estimation can be started only while the gyros are in use, so its button follows the
    // check box.
    m_device->onUseGyrosToggled(checked);
    ui<QPushButton>("pushButton_NoRotation")->setEnabled(checked);
}

void DeviceZephalNavProps::on_pushButton_NoRotation_clicked(bool checked)
{
    if (!checked)
        return;
    // The record at the start is the reference for the whole run, so slow drift adds up and is
    // noticed, not just a jump between two ticks.
    m_biasReference = m_lastRecord;
    ui<QProgressBar>("progressBar_NoRotation")->show();
    m_device->onAHRSSetNoRotation();
    runTimer(kBiasTickMs, &DeviceZephalNavProps::onGyroBiasEstimatingTimer, true);
}

// Common end for success and movement. The bar is set back to 0 because the ticks are counted on
// it and the next run must start from there.
void DeviceZephalNavProps::endBiasEstimation()
{
    stopTimer();
    ui<QPushButton>("pushButton_NoRotation")->setChecked(false);
    auto* progress = ui<QProgressBar>("progressBar_NoRotation");
    progress->hide();
    progress->setValue(0);
}

void DeviceZephalNavProps::onGyroBiasEstimatingTimer()
{
    auto* progress = ui<QProgressBar>("progressBar_NoRotation");
    progress->setValue(progress->value() + 1);
    // With a reference heading of 120.0, a heading of 124.9 still passes and 125.0 does not; pitch
    // and roll must stay within less than 2 of theirs.
    const bool still = std::abs(m_lastRecord.heading - m_biasReference.heading) < kBiasHeadingBound &&
                       std::abs(m_lastRecord.pitch - m_biasReference.pitch) < kBiasTiltBound &&
                       std::abs(m_lastRecord.roll - m_biasReference.roll) < kBiasTiltBound;
    if (!still) {
        // Ended first: the repeating timer would otherwise tick on under the
        // warning's modal loop and stack one warning on another.
        endBiasEstimation();
        notify(true, tr("Sensor motion warning!"), tr("There was too much movement on the Sensor!\nClick OK and retry..."));
        return;
    }
    // Tested after the movement check, so the tenth tick is checked too before the run ends.
    if (progress->value() >= kBiasTicks)
        endBiasEstimation();
}

// ---- Help.

void DeviceZephalNavProps::showBiasToolTip()
{
    // QToolTip takes global coordinates, so the button's lower left corner is mapped to the screen
    // and the text opens just below it.
    auto* b = ui<QToolButton>("pushButton_BiasTip");
    QToolTip::showText(b->mapToGlobal(QPoint(0, b->height())),
                       tr("Keep the sensor completely still for 10 seconds while the gyro bias is estimated.\n"
                          "Any movement ends the estimation with a warning."),
                       b);
}

void DeviceZephalNavProps::showCalToolTip()
{
    auto* b = ui<QToolButton>("pushButton_CalTip");
    QToolTip::showText(b->mapToGlobal(QPoint(0, b->height())),
                       tr("2D Calibration: turn the sensor through a full circle while keeping it level.\n"
                          "3D Calibration: turn the sensor to point in as many directions as possible."),
                       b);
}

} // namespace gui
