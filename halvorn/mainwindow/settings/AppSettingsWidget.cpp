// The settings page's frame (construction, layout, buttons, loading order,
// the public helpers) and its Display tab.
#include "mainwindow/settings/AppSettingsWidget.h"
#include "mainwindow/settings/MarkerFileFlows.h"

#include "mainwindow/settings/AppSettingsControls.h"
#include "mainwindow/settings/RecordingSchedulerForm.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "application/settings/AppSettings.h"
#include "application/theme/AppThemes.h"
#include "application/units/AppUnits.h"
#include "application/widgets/ComboFill.h"
#include "mainwindow/capture/CaptureSettingsControls.h"
#include "widgets/ColourButton.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractSlider>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include "application/widgets/FileChooser.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace settingspage {
namespace {

// The destructor writes this and the constructor reads it, so it holds the index left by the last
// destroyed page and starts at 0 in a new process. It is a bare position, so changing the order of
// the tabs changes which one reopens.
int g_lastShownTab = 0;

const int kBaudRates[] = {300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 230400, 460800, 921600};

// Rebuilds the list and selects the stored rate: 9600 gives index 5. A rate that is not listed
// shows the first entry, 300, but the stored value stays as it was because no handler runs.
void fillBaudRates(QComboBox* box, int stored)
{
    // Clearing the box and adding its first item both move the current index. The rate slots are
    // already connected when loadDisplayTab gets here, so without the blocker they would overwrite
    // the stored rate during the refill.
    const QSignalBlocker blocker(box);
    box->clear();
    for (int rate : kBaudRates)
        box->addItem(QString::number(rate), rate);
    const int found = box->findData(stored);
    box->setCurrentIndex(found < 0 ? 0 : found);
}

// The returned row has no parent yet; the caller must pass it to addLayout, which takes ownership.
// The label becomes a child of parent, and the control keeps the parent it was made with. A width
// of 0 leaves the label at its natural size; equal positive widths line up the controls of stacked
// rows.
QHBoxLayout* labelled(QWidget* parent, const char* labelName, const QString& text, QWidget* control, int labelWidth)
{
    auto* row = new QHBoxLayout;
    auto* label = named(new QLabel(text, parent), labelName);
    if (labelWidth > 0)
        label->setFixedWidth(labelWidth);
    row->addWidget(label);
    row->addWidget(control);
    return row;
}

AppSettingsWidget::FileDialogs systemDialogs()
{
    AppSettingsWidget::FileDialogs dialogs;
    dialogs.folder = [](const QString& title, const QString& start) {
        return filechooser::existingDirectory(nullptr, title, start, QFileDialog::ShowDirsOnly);
    };
    dialogs.openFile = systemOpenFileDialog();
    dialogs.saveFile = systemSaveFileDialog();
    return dialogs;
}

} // namespace

int AppSettingsWidget::lastShownTab() { return g_lastShownTab; }

// The order of steps matters. The tabs come first because everything after them uses their
// controls; the slots are connected before the values load, so each load has to block signals;
// saving is hooked up last, so its slot runs after the one that stores the value. Both settings
// objects must be non-null, while the action and the main widget may be null.
AppSettingsWidget::AppSettingsWidget(std::shared_ptr<app::AppSettings> settings,
                                     std::shared_ptr<app::ProjectSettings> project, QAction* settingsAction,
                                     QWidget* mainWidget, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings)), m_project(std::move(project)),
      m_themes(std::make_unique<app::AppThemes>()), m_settingsAction(settingsAction), m_mainWidget(mainWidget),
      m_dialogs(systemDialogs())
{
    setObjectName(QStringLiteral("AppSettingsWidget"));
    setWindowTitle(tr("Form"));
    resize(400, 660);
    setMinimumHeight(660);
    setAutoFillBackground(true);

    auto* outer = new QVBoxLayout(this);
    m_scrollArea = named(new QScrollArea(this), "scrollArea");
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The contents keep their own size instead of following the viewport, and the horizontal bar
    // is off, so a page wider than this would be cut. That is why addSettingsTab resizes both the
    // contents and the window for a wide page.
    m_scrollArea->setWidgetResizable(false);
    m_scrollContents = named(new QWidget, "scrollAreaWidgetContents");
    m_scrollContents->setGeometry(0, 0, 380, 600);
    m_scrollContents->setMinimumHeight(600);
    m_scrollContents->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    auto* contentsLayout = new QVBoxLayout(m_scrollContents);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    m_tabs = named(new QTabWidget(m_scrollContents), "tabWidget");
    m_tabs->setMinimumHeight(600);
    contentsLayout->addWidget(m_tabs);
    m_scrollArea->setWidget(m_scrollContents);
    outer->addWidget(m_scrollArea);
    m_buttonBox = named(new QDialogButtonBox(QDialogButtonBox::Close, this), "buttonBox");
    outer->addWidget(m_buttonBox);

    // The order of these calls fixes the index each tab gets, which is what g_lastShownTab
    // remembers between pages.
    m_tabs->addTab(buildDisplayTab(), tr("Display"));
    m_tabs->addTab(buildInputTab(), tr("Input/Controls"));
    m_tabs->addTab(buildCaptureTab(), tr("Capture"));
    m_tabs->addTab(buildScreencastTab(), tr("Screencast"));
    m_tabs->addTab(buildEnvironmentTab(), tr("Environment"));
    m_tabs->addTab(buildImageFilterTab(), tr("Lumora"));

    // 1. The schedule dialog, forwarded.
    m_scheduleForm = new RecordingSchedulerForm(m_settings);
    // Only the help button's flag is cleared and the other window flags stay. The form is given no
    // parent here, so the destructor has to delete it.
    m_scheduleForm->setWindowFlags(m_scheduleForm->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_scheduleForm, &RecordingSchedulerForm::setAdvancedRecordingOptionsChanged, this,
            &AppSettingsWidget::setAdvancedRecordingOptionsChanged);

    // 2. Units.
    {
        const QSignalBlocker blocker(m_displayUnits);
        m_displayUnits->addItem(tr("Metric"), 0);
        m_displayUnits->addItem(tr("Imperial"), 1);
        const int found = m_displayUnits->findData(static_cast<int>(gui::AppUnits::instance()->system()));
        m_displayUnits->setCurrentIndex(found < 0 ? 0 : found);
    }

    // 3. Colours and the environment's announcements.
    connect(m_regionColour, &widgets::ColourButton::colourChanged, this, &AppSettingsWidget::setMeasurementToolColour);
    connect(m_textColour, &widgets::ColourButton::colourChanged, this,
            &AppSettingsWidget::setMeasurementToolTextColour);
    connect(&m_project->environment, &app::EnvironmentSettings::latitudeChanged, this,
            &AppSettingsWidget::onEnvironmentalLatitudeChanged);
    connect(&m_project->environment, &app::EnvironmentSettings::gpsNameChange, this,
            &AppSettingsWidget::onGpsNameChange);

    // 6. Themes.
    {
        // The theme in use is selected silently, and the theme slot is connected only further
        // down, so opening the page does not apply the theme again.
        const QSignalBlocker blocker(m_theme);
        m_theme->clear();
        m_theme->addItems(m_themes->themeNames());
        m_theme->setCurrentText(m_themes->currentThemeName());
    }

    connectDisplayTab();
    connectInputEnvironmentAndLogging();
    connectScreencastTab();
    connectImageFilterTab();
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &AppSettingsWidget::on_buttonBox_rejected);
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &AppSettingsWidget::on_buttonBox_clicked);

    // 7. Every tab from its settings.
    loadAllSettings();
    // This has to run before the last tab is restored, because it can remove tabs and so lower the
    // count checked there. That check also covers pages added later with addSettingsTab: with six
    // tabs built here, a remembered index of 6 is not below 6, so tab 0 is shown.
    applyModes();
    setLiveData(true);
    saveWhenChanged();

    // 9. The tab of the last page.
    m_tabs->setCurrentIndex(g_lastShownTab < m_tabs->count() ? g_lastShownTab : 0);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::scroller { width: 64px; }"));
}

// The body runs while the child widgets still exist; QWidget's own destructor deletes them
// afterwards, when this class's members are already gone. Anything read from a control must
// therefore be read here.
AppSettingsWidget::~AppSettingsWidget()
{
    // Controls taken down below (a line edit losing its focus) still signal:
    // none of that may reach this page's slots once it is half gone.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // Keeps the action's check mark in step with the page, whichever way the page was closed. The
    // pointer must still be valid or null at this point, which is what onActionDestroyed is for.
    if (m_settingsAction && m_settingsAction->isChecked())
        m_settingsAction->setChecked(false);
    g_lastShownTab = m_tabs->currentIndex();
    // The form is not among the page's children, so nothing else here would free it.
    delete m_scheduleForm;
    // A save still waiting in m_saveTimer is lost when the timer is deleted with the page, so a
    // change made just before closing is requested here instead.
    m_settings->saveLater();
}

// Each empty function falls back to the system dialog, not to the one set before. Passing only a
// folder function therefore puts openFile and saveFile back to the system dialogs, and no member
// of m_dialogs is left empty.
void AppSettingsWidget::setFileDialogs(FileDialogs dialogs)
{
    const FileDialogs system = systemDialogs();
    m_dialogs.folder = dialogs.folder ? std::move(dialogs.folder) : system.folder;
    m_dialogs.openFile = dialogs.openFile ? std::move(dialogs.openFile) : system.openFile;
    m_dialogs.saveFile = dialogs.saveFile ? std::move(dialogs.saveFile) : system.saveFile;
}

// Connects only the controls that exist at the time of the call. Pages added later through
// addSettingsTab are not covered and must arrange their own saving.
void AppSettingsWidget::saveWhenChanged()
{
    // Loading blocks the controls' signals, so only a user's change gets here.
    // The handlers connected earlier have written their value by then; one
    // save follows a burst of changes (a slider dragged, a number typed).
    m_saveTimer = new QTimer(this);
    // With an interval of 0 the timer fires once control is back in the event loop, and starting
    // it again while it is pending only restarts it. Ten changes handled before that point lead to
    // one save.
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(0);
    // The lambda holds its own shared pointer to the settings, so it does not reach through the
    // page to find them.
    connect(m_saveTimer, &QTimer::timeout, this, [settings = m_settings] { settings->saveLater(); });
    // The timer is the receiver: controls that still signal while the page
    // is taken down reach a timer, never a half-destroyed page.
    QTimer* timer = m_saveTimer;
    const auto later = [timer] { timer->start(); };
    for (QAbstractButton* button : findChildren<QAbstractButton*>())
        connect(button, &QAbstractButton::clicked, timer, later);
    for (QGroupBox* group : findChildren<QGroupBox*>())
        connect(group, &QGroupBox::clicked, timer, later);
    for (QComboBox* box : findChildren<QComboBox*>())
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), timer, later);
    for (QSpinBox* box : findChildren<QSpinBox*>())
        connect(box, qOverload<int>(&QSpinBox::valueChanged), timer, later);
    for (QDoubleSpinBox* box : findChildren<QDoubleSpinBox*>())
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), timer, later);
    for (QAbstractSlider* slider : findChildren<QAbstractSlider*>())
        connect(slider, &QAbstractSlider::valueChanged, timer, later);
    for (QLineEdit* line : findChildren<QLineEdit*>())
        connect(line, &QLineEdit::editingFinished, timer, later);
    // The form is not a child of the page, so the searches above miss it, and its change signal is
    // connected by hand.
    connect(m_scheduleForm, &RecordingSchedulerForm::setAdvancedRecordingOptionsChanged, timer, later);
}

// Cuts the finished page down to what the running mode offers. Controls are hidden or detached but
// not deleted, so the load functions and slots can go on using their member pointers in every
// mode.
void AppSettingsWidget::applyModes()
{
    if (app::isMinifiedMode() || app::getUntetheredMode()) {
        for (QGroupBox* group : {m_style, m_coordinates, m_measurementTool, m_markers, m_annotation,
                                 m_cursorReporting, m_confirmChanges})
            group->hide();
        // The pages are found by object name, and a name without a match is skipped. removeTab
        // only takes the page out of the bar: the widget stays alive inside the tab widget, which
        // showTab has to allow for.
        for (const char* name : {"tabScreencast", "tabEnvironment", "tabLogging", "tabLumora"}) {
            QWidget* tab = m_tabs->findChild<QWidget*>(QString::fromLatin1(name));
            if (tab)
                m_tabs->removeTab(m_tabs->indexOf(tab));
        }
        // The Input/Controls tab stays, so its language selection can be reached.
        m_mouseControls->hide();
        // This button exists only in these modes. on_buttonBox_clicked recognises it by its reset
        // role, so another button given that role would also power-cycle the sonar.
        QPushButton* reset = m_buttonBox->addButton(tr("Reset Sonar"), QDialogButtonBox::ResetRole);
        reset->setObjectName(QStringLiteral("pushButton_ResetSonar"));
    } else {
        m_language->hide();
    }
    if (!app::getEngineeringMode())
        m_keepDevices->hide();
}

// Creates and places the controls but connects nothing and loads no stored values. The constructor
// fills the units and themes, loadCoordinates and loadDisplayTab set the stored values, and the
// port lists stay empty until onPortsUpdated.
QWidget* AppSettingsWidget::buildDisplayTab()
{
    auto* tab = named(new QWidget, "tabDisplay");
    auto* grid = named(new QGridLayout(tab), "gridLayout_2");

    m_style = named(new QGroupBox(tr("Style"), tab), "groupBox_Style");
    m_theme = named(new QComboBox(m_style), "comboBox_Theme");
    (new QVBoxLayout(m_style))->addLayout(labelled(m_style, "label_Theme", tr("Theme"), m_theme, 60));
    grid->addWidget(m_style, 0, 0);

    auto* units = named(new QGroupBox(tr("Units"), tab), "groupBox_Units");
    m_displayUnits = named(new QComboBox(units), "comboBox_DisplayUnits");
    m_displayUnits->setEditable(false);
    (new QVBoxLayout(units))->addLayout(labelled(units, "label_Display", tr("Display"), m_displayUnits, 0));
    grid->addWidget(units, 0, 1);

    m_confirmChanges = named(new QGroupBox(tr("Confirmations"), tab), "groupBox_ConfirmChanges");
    m_disableConfirmations =
        named(new QCheckBox(tr("Disable Change Confirmation Dialogs"), m_confirmChanges), "checkBox_DisableConfirmations");
    (new QVBoxLayout(m_confirmChanges))->addWidget(m_disableConfirmations);
    grid->addWidget(m_confirmChanges, 1, 0, 1, 2);

    m_coordinates = named(new QGroupBox(tr("Geographic Coordinates"), tab), "groupBox_Coordinates");
    auto* coordLayout = new QVBoxLayout(m_coordinates);
    m_ellipsoid = named(new QComboBox(m_coordinates), "comboBox_Ellipsoid");
    // The position in this list is the stored value: loading casts the enum to an index and the
    // slot casts the index back. Entries must stay in the order of app::CEllipsoid::eEllipsoid;
    // sorting or inserting one would change what existing settings mean.
    m_ellipsoid->addItems({"Airy", "Australian National", "Bessel 1841", "Clarke 1866", "Clarke 1880", "Everest 1830",
                           "GRS80", "International 1924", "Modified Airy", "WGS84"});
    coordLayout->addLayout(labelled(m_coordinates, "label_Ellipsoid", tr("UTM Ellipsoid"), m_ellipsoid, 80));
    m_coordinatesDisplay = named(new QComboBox(m_coordinates), "comboBox_CoordinatesDisplay");
    // These entries follow the order of app::ECoordType in the same way, and showLatLongButtons
    // depends on the index that equals app::coordLatLong.
    m_coordinatesDisplay->addItems({tr("Off"), tr("Lat/Long"), tr("UTM E/N")});
    coordLayout->addLayout(
        labelled(m_coordinates, "label_CoordinatesDisplay", tr("Display"), m_coordinatesDisplay, 80));
    // The group is still empty here. loadCoordinates adds the three buttons and gives them the ids
    // 0 to 2 that the slot receives.
    m_latLongGroup = named(new QButtonGroup(m_coordinates), "buttonGroup_LatLongDisplay");
    m_latLongGroup->setExclusive(true);
    const char* radioNames[] = {"radioButton_LatLongDecDeg", "radioButton_LatLongDegDecMin",
                                "radioButton_LatLongDegMinSec"};
    const QString radioTexts[] = {tr("Decimal Degrees"), QString::fromUtf8("Degreesº Decimal Minutes'"),
                                  QString::fromUtf8("Degreesº Minutes' Seconds\"")};
    for (int i = 0; i < 3; ++i) {
        m_latLong[i] = named(new QRadioButton(radioTexts[i], m_coordinates), radioNames[i]);
        coordLayout->addWidget(m_latLong[i]);
    }
    grid->addWidget(m_coordinates, 2, 0, 1, 2);

    m_measurementTool = named(new QGroupBox(tr("Measurement Tool"), tab), "groupBox_MeasurementTool");
    auto* toolLayout = new QHBoxLayout(m_measurementTool);
    m_regionColour = named(new widgets::ColourButton(m_measurementTool), "widget_MeasurementToolColour");
    m_textColour = named(new widgets::ColourButton(m_measurementTool), "widget_MeasurementToolTextColour");
    toolLayout->addLayout(
        labelled(m_measurementTool, "label_MeasurementRegionColour", tr("Region Colour"), m_regionColour, 0));
    toolLayout->addLayout(
        labelled(m_measurementTool, "label_MeasurementTextColour", tr("Text Colour"), m_textColour, 0));
    grid->addWidget(m_measurementTool, 3, 0, 1, 2);
    m_markers = buildMarkersGroup(tab);
    grid->addWidget(m_markers, 4, 0, 1, 2);

    // Builds one serial port group and hands its two boxes back through the pointer references,
    // which are page members. A checkable group box disables its contents while unchecked, so the
    // user can change port and rate only while the group is on.
    const auto portGroup = [&](const QString& title, const char* groupName, const char* portLabel,
                               const QString& portText, const char* portName, const char* baudLabel,
                               const char* baudName, QComboBox*& port, QComboBox*& baud) {
        auto* group = named(new QGroupBox(title, tab), groupName);
        group->setCheckable(true);
        group->setChecked(false);
        auto* layout = new QVBoxLayout(group);
        port = named(new QComboBox(group), portName);
        port->setEditable(false);
        port->setMaxVisibleItems(20);
        port->setFixedWidth(70);
        baud = named(new QComboBox(group), baudName);
        baud->setFixedWidth(70);
        layout->addLayout(labelled(group, portLabel, portText, port, 60));
        layout->addLayout(labelled(group, baudLabel, tr("Baud Rate"), baud, 60));
        return group;
    };
    m_annotation = portGroup(tr("Annotation "), "groupBox_Annotation", "label_ConnPort", tr("Input Port"),
                             "comboBox_ConnPort", "label_ConnBaudRate", "comboBox_ConnBaudRate", m_annotatePort,
                             m_annotateBaud);
    m_annotation->setMinimumWidth(170);
    grid->addWidget(m_annotation, 5, 0);
    m_cursorReporting = portGroup(tr("Cursor Coordinates (Sonar)"), "groupBox_CursorReporting", "label_ConnPort_3",
                                  tr("Output Port"), "comboBox_ConnPort_Cursor", "label_ConnBaudRate_3",
                                  "comboBox_ConnBaudRate_Cursor", m_cursorPort, m_cursorBaud);
    grid->addWidget(m_cursorReporting, 5, 1);
    // The empty row 6 takes all spare height, which keeps the groups together at the top.
    grid->setRowStretch(6, 1);
    return tab;
}

// Check boxes and group boxes use clicked, which setChecked does not emit. Combo boxes use change
// signals, which also fire when code moves the index, so code that sets them must block signals or
// it will write settings and emit device signals.
void AppSettingsWidget::connectDisplayTab()
{
    connect(m_theme, &QComboBox::currentTextChanged, this, &AppSettingsWidget::on_comboBox_Theme_currentTextChanged);
    connect(m_displayUnits, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AppSettingsWidget::on_comboBox_DisplayUnits_currentIndexChanged);
    connect(m_disableConfirmations, &QCheckBox::clicked, this,
            &AppSettingsWidget::on_checkBox_DisableConfirmations_clicked);
    connect(m_ellipsoid, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AppSettingsWidget::on_comboBox_Ellipsoid_currentIndexChanged);
    connect(m_coordinatesDisplay, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AppSettingsWidget::on_comboBox_CoordinatesDisplay_currentIndexChanged);
    connect(m_latLongGroup, &QButtonGroup::idPressed, this, &AppSettingsWidget::on_buttonGroup_LatLongDisplay_buttonPressed);
    connect(m_annotation, &QGroupBox::clicked, this, &AppSettingsWidget::on_groupBox_Annotation_clicked);
    // The port slots store a name, so the index is turned into its text first. An index of -1,
    // meaning no selection, gives an empty name.
    connect(m_annotatePort, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_comboBox_ConnPort_currentIndexChanged(m_annotatePort->itemText(index)); });
    connect(m_annotateBaud, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AppSettingsWidget::on_comboBox_ConnBaudRate_currentIndexChanged);
    connect(m_cursorReporting, &QGroupBox::clicked, this, &AppSettingsWidget::on_groupBox_CursorReporting_clicked);
    connect(m_cursorPort, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_comboBox_ConnPort_Cursor_currentIndexChanged(m_cursorPort->itemText(index)); });
    connect(m_cursorBaud, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &AppSettingsWidget::on_comboBox_ConnBaudRate_Cursor_currentIndexChanged);
}

// Can be called again on a live page, since each value is set from the settings objects anew. It
// needs the tabs to be built already.
void AppSettingsWidget::loadAllSettings()
{
    m_captureControls->loadCaptureTab();
    loadDataLogging();
    loadEnvironmentTab();
    loadCoordinates();
    loadScreencastTab();
    {
        const QSignalBlocker blocker(m_keepDevices);
        m_keepDevices->setChecked(m_project->development.keepDevicesForPlayback);
    }
    // Without the unique flag, each further call would add another connection and the slot would
    // run several times per change.
    connect(&m_project->development, &app::DevelopmentSettings::keepDevicesForPlaybackChanged, this,
            &AppSettingsWidget::onKeepDevicesForPlayback, Qt::UniqueConnection);
    loadImageFilterSettings();
    loadDisplayTab();
    loadInputTab();
}

// Shows the stored coordinate choices without writing them back. Adding the buttons again on a
// repeated load just gives them the same ids.
void AppSettingsWidget::loadCoordinates()
{
    const app::CoordSettings& coords = m_project->coordinates;
    setBlocked(m_ellipsoid, [&] { m_ellipsoid->setCurrentIndex(static_cast<int>(coords.ellipsoid)); });
    setBlocked(m_coordinatesDisplay, [&] { m_coordinatesDisplay->setCurrentIndex(static_cast<int>(coords.coordType)); });
    for (int id = 0; id < 3; ++id)
        m_latLongGroup->addButton(m_latLong[id], id);
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while all
    // three are cleared and then restored. Otherwise a reload could leave the old choice showing
    // when the stored form is out of range.
    m_latLongGroup->setExclusive(false);
    for (QRadioButton* button : m_latLong)
        setBlocked(button, [&] { button->setChecked(false); });
    m_latLongGroup->setExclusive(true);
    // The stored form is also the button's index: 1 checks the decimal minutes button. A value
    // outside 0 to 2 would index past the array, so it leaves all three unchecked.
    const int form = static_cast<int>(coords.latLongDisplay);
    if (form >= 0 && form < 3)
        setBlocked(m_latLong[form], [&] { m_latLong[form]->setChecked(true); });
    showLatLongButtons(coords.coordType == app::coordLatLong);
}

void AppSettingsWidget::loadDisplayTab()
{
    const app::AppDisplaySettings& display = m_project->display;
    setBlocked(m_regionColour, [&] { m_regionColour->setColour(display.regionColour); });
    setBlocked(m_textColour, [&] { m_textColour->setColour(display.textColour); });
    fillBaudRates(m_annotateBaud, display.annotateBaudRate);
    fillBaudRates(m_cursorBaud, display.cursorOutputBaudRate);
    setBlocked(m_disableConfirmations, [&] { m_disableConfirmations->setChecked(display.disableChangeConfirmations); });
    loadLogReplayGroup();
}

void AppSettingsWidget::showLatLongButtons(bool show)
{
    for (QRadioButton* button : m_latLong)
        button->setVisible(show);
}

// Adds a page from outside and, for a positive width, fixes the size of the whole settings window
// to fit it. A width of 0 or less leaves the size alone; with several wide pages the last call
// wins.
void AppSettingsWidget::addSettingsTab(QWidget* page, const QString& label, int width)
{
    m_tabs->addTab(page, label);
    if (width <= 0)
        return;
    const QMargins margins = layout()->contentsMargins();
    m_scrollContents->setMinimumSize(0, 0);
    m_scrollContents->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_scrollContents->setFixedSize(width, m_scrollContents->height());
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The layout's margins come on top of the contents: a width of 600 with margins of 9 on each
    // side makes the window 618 wide. The height is frozen at its present value.
    setFixedSize(width + margins.left() + margins.right(), height());
}

// Both arguments are object names, not the visible labels. An unknown tab changes nothing, and an
// unknown child still leaves the tab selected.
void AppSettingsWidget::showTab(const QString& tabName, const QString& childName)
{
    QWidget* tab = m_tabs->findChild<QWidget*>(tabName);
    // findChild also finds a page that applyModes has taken out of the bar, so the index is
    // checked as well.
    if (!tab || m_tabs->indexOf(tab) < 0)
        return;
    m_tabs->setCurrentWidget(tab);
    if (childName.isEmpty())
        return;
    // With the tab reason, a line edit selects its whole text on receiving focus, just as if the
    // user had tabbed into it.
    if (QWidget* child = tab->findChild<QWidget*>(childName))
        child->setFocus(Qt::TabFocusReason);
}

// Only false has an effect, and it closes the page. Deletion is deferred because the slot may be
// running inside a signal whose sender or receiver would be destroyed; hiding first makes the page
// vanish at once.
void AppSettingsWidget::onShowSettings(bool enable)
{
    if (enable)
        return;
    hide();
    deleteLater();
}

void AppSettingsWidget::on_buttonBox_rejected()
{
    hide();
    deleteLater();
}

// The Close button arrives here too and is ignored because of its role; it closes the page through
// the rejected signal.
void AppSettingsWidget::on_buttonBox_clicked(QAbstractButton* button)
{
    if (m_buttonBox->buttonRole(button) == QDialogButtonBox::ResetRole)
        emit powerCycleSonar();
}

// By the time an object announces its destruction it is no longer a full QAction, so the pointer
// is only compared, not used. Clearing the member keeps the destructor from touching a dead
// action.
void AppSettingsWidget::onActionDestroyed(QObject* obj)
{
    if (obj == m_settingsAction)
        m_settingsAction = nullptr;
}

void AppSettingsWidget::onKeepDevicesForPlayback(bool keep) { setBlocked(m_keepDevices, [&] { m_keepDevices->setChecked(keep); }); }

// Refills both port lists and selects the stored ports without signals, so a changed port list
// does not reconfigure a device. With no m_portsInUse function set, no port counts as taken.
void AppSettingsWidget::onPortsUpdated(QStringList ports)
{
    const QStringList inUse = m_portsInUse ? m_portsInUse() : QStringList();
    const auto refill = [&](QComboBox* box, const std::string& stored) {
        app::fillComboBoxNoSignals(box, ports, inUse, QString::fromStdString(stored));
    };
    refill(m_annotatePort, m_project->display.annotatePort);
    refill(m_cursorPort, m_project->display.cursorOutputPort);
    // Cursor reporting has a stored on/off flag to show here. The annotation group is checked from
    // code only when its device reports its settings.
    setBlocked(m_cursorReporting, [&] { m_cursorReporting->setChecked(m_project->display.cursorReportingOn); });
}

// The device is already running with these values, so they are written straight to the project and
// the boxes are set silently. Going through the box slots would send the same port and rate back
// to the device.
void AppSettingsWidget::onReceiveAnnotateDeviceSettings(QString port, int baudRate)
{
    setBlocked(m_annotation, [&] { m_annotation->setChecked(true); });
    m_project->display.annotatePort = port.toStdString();
    m_project->display.annotateBaudRate = baudRate;
    showRunningPort(m_annotatePort, m_annotateBaud, port, baudRate);
}

void AppSettingsWidget::onReceiveGlobalDeviceSettings(QString port, int baudRate)
{
    setBlocked(m_cursorReporting, [&] { m_cursorReporting->setChecked(true); });
    m_project->display.cursorOutputPort = port.toStdString();
    m_project->display.cursorOutputBaudRate = baudRate;
    showRunningPort(m_cursorPort, m_cursorBaud, port, baudRate);
}

// Each box changes only if it lists the value. A rate of 9600 selects index 5, while 250000 is not
// in the list and leaves the box as it was, although the caller has already stored it. Port names
// must match exactly, including case.
void AppSettingsWidget::showRunningPort(QComboBox* portBox, QComboBox* baudBox, const QString& port, int baudRate)
{
    // The port lists were filled before the device answered: they show the
    // port and rate it runs with, where listed.
    const int listed = portBox->findText(port, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (listed >= 0)
        setBlocked(portBox, [&] { portBox->setCurrentIndex(listed); });
    const int rate = baudBox->findData(baudRate);
    if (rate >= 0)
        setBlocked(baudBox, [&] { baudBox->setCurrentIndex(rate); });
}

void AppSettingsWidget::on_comboBox_Theme_currentTextChanged(const QString& theme)
{
    m_themes->setCurrentThemeName(theme);
    app::AppThemes::apply(m_themes->palette(theme));
}

// The data is invalid when no item is selected, and casting it would silently pick unit system 0.
// The environment tab is updated after the switch, so that it runs with the new system in place.
void AppSettingsWidget::on_comboBox_DisplayUnits_currentIndexChanged(int)
{
    const QVariant data = m_displayUnits->currentData();
    if (!data.isValid())
        return;
    gui::AppUnits::instance()->onSetUnitSystem(static_cast<units::UnitSystem>(data.toInt()));
    updateEnvironmentUnits();
}

void AppSettingsWidget::on_checkBox_DisableConfirmations_clicked(bool checked)
{
    m_project->display.onSetDisableChangeConfirmation(checked);
}

void AppSettingsWidget::on_comboBox_Ellipsoid_currentIndexChanged(int index)
{
    m_project->coordinates.onSetEllipsoid(static_cast<app::CEllipsoid::eEllipsoid>(index));
}

void AppSettingsWidget::on_comboBox_CoordinatesDisplay_currentIndexChanged(int index)
{
    m_project->coordinates.onSetCoordType(static_cast<app::ECoordType>(index));
    showLatLongButtons(index == app::coordLatLong);
}

void AppSettingsWidget::on_buttonGroup_LatLongDisplay_buttonPressed(int id)
{
    m_project->coordinates.onSetLatLongDisplay(static_cast<app::ELatLongDisplay>(id));
}

void AppSettingsWidget::setMeasurementToolColour(QColor colour) { m_project->display.onSetRegionColour(colour); }

void AppSettingsWidget::setMeasurementToolTextColour(QColor colour) { m_project->display.onSetTextColour(colour); }

// The device is requested with the stored port and rate, which the two box slots below keep up to
// date, so the boxes are not read here.
void AppSettingsWidget::on_groupBox_Annotation_clicked(bool checked)
{
    if (checked)
        emit addAnnotateDevice(m_project->display.annotatePort, m_project->display.annotateBaudRate);
    else
        emit removeAnnotateDevice();
}

void AppSettingsWidget::on_comboBox_ConnPort_currentIndexChanged(const QString& port)
{
    emit setAnnotateDeviceConnectionPort(port.toStdString());
    m_project->display.annotatePort = port.toStdString();
}

// The index is not the rate, so the rate is read from the item's data: index 5 carries 9600.
void AppSettingsWidget::on_comboBox_ConnBaudRate_currentIndexChanged(int)
{
    const int rate = m_annotateBaud->currentData().toInt();
    emit setAnnotateDeviceBaudRate(rate);
    m_project->display.annotateBaudRate = rate;
}

// Unlike the annotation group, this stores its state, and onPortsUpdated uses it to restore the
// check mark on a later page.
void AppSettingsWidget::on_groupBox_CursorReporting_clicked(bool checked)
{
    m_project->display.onSetCursorReportingOn(checked);
    if (checked)
        emit addGlobalDevice(m_project->display.cursorOutputPort, m_project->display.cursorOutputBaudRate);
    else
        emit removeGlobalDevice();
}

void AppSettingsWidget::on_comboBox_ConnPort_Cursor_currentIndexChanged(const QString& port)
{
    emit setGlobalDeviceConnectionPort(port.toStdString());
    m_project->display.cursorOutputPort = port.toStdString();
}

void AppSettingsWidget::on_comboBox_ConnBaudRate_Cursor_currentIndexChanged(int)
{
    const int rate = m_cursorBaud->currentData().toInt();
    emit setGlobalDeviceBaudRate(rate);
    m_project->display.cursorOutputBaudRate = rate;
}

// Without a main widget, a size of 1024 by 768 stands in, so callers always have a usable size to
// work from.
QSize AppSettingsWidget::centralSize() const { return m_mainWidget ? m_mainWidget->size() : QSize(1024, 768); }

} // namespace settingspage
