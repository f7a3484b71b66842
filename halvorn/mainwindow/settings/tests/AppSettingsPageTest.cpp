// The application settings page on a real X server: clicks and keys on its
// controls write the settings objects at once, loading writes nothing, the
// "Begin Logging On Startup" box writes the settings store at once, and the
// schedule form stores only on OK.
#include "mainwindow/settings/AppSettingsWidget.h"
#include "mainwindow/settings/RecordingSchedulerForm.h"

#include "application/project/ProjectSettings.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "application/secrets/SecretSettings.h"
#include "application/settings/AppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"
#include "application/testsupport/HeldDiskWorker.h"
#include "application/testsupport/NotificationSink.h"
#include "devices/chart/model/MarkerFiles.h"
#include "application/cmdline/RunModes.h"
#include "mainwindow/startup/MetaTypes.h"
#include "mainwindow/startup/ProgramMetaTypes.h"
#include "application/units/AppUnits.h"
#include "charts/records/ChartMarker.h"
#include "application/testsupport/TypeInto.h"

#include <boost/property_tree/ptree.hpp>

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using settingspage::AppSettingsWidget;

// Gives each test fresh settings objects, shared with the page, so a test sets values before
// open() and reads the effect of a click straight from them. The order of the members matters: the
// sandbox is built first and destroyed last, so it outlives the page and the settings.
class SettingsPage : public ::testing::Test {
protected:
    // The signal spies copy arguments through Qt's metatype system, so the registration comes
    // before any spy is made. The 1600 by 900 size is a fixed point of the screencast test, where
    // a width of 1024 must give a height of 576.
    void SetUp() override
    {
        app::registerMetaTypes();
        central.resize(1600, 900);
        settings->dataFolders.logging.logFolder = "/data/logs";
    }

    // The unit system lives in a process-wide instance, so the imperial test would otherwise leak
    // into the tests after it. The page is destroyed first and does not take part in the switch
    // back to metric.
    void TearDown() override
    {
        page.reset();
        gui::AppUnits::instance()->onSetUnitSystem(units::metric);
    }

    // Keys and focus need an active window, so the page is waited for twice: once until it is
    // exposed, once until it is active. A failed ASSERT here leaves only this helper; the calling
    // test goes on.
    void open()
    {
        page = std::make_unique<AppSettingsWidget>(settings, project, nullptr, &central);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    }

    // Searches the whole tree below the page by object name. A missing control fails the test with
    // its name and returns null, so a caller that uses the result at once will crash after that
    // message.
    template <typename T>
    T* control(const char* name) const
    {
        T* found = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Brings a tab forward with a click on its tab, as a user does.
    void showTab(const char* tabName)
    {
        auto* tabs = control<QTabWidget>("tabWidget");
        // indexOf gives -1 for a widget that is no longer a tab, which the next check turns into a
        // readable failure.
        const int index = tabs->indexOf(control<QWidget>(tabName));
        ASSERT_GE(index, 0) << tabName;
        QTabBar* bar = tabs->tabBar();
        // The walk ends when the tab's centre has scrolled into the bar, to be clicked below, or
        // when the keys have landed on the tab itself. It goes to the right only; a click outside
        // the bar's rectangle would hit no tab.
        while (!bar->rect().contains(bar->tabRect(index).center()) && tabs->currentIndex() < index) {
            // Tabs beyond the bar's width: the keyboard walks to them.
            bar->setFocus();
            QTest::keyClick(bar, Qt::Key_Right);
        }
        if (tabs->currentIndex() != index)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index) << tabName;
    }

    // Home gives a known start, then one Down per row. The rows in between become current on the
    // way, so a test that uses this may check the last signal but not an exact number of them.
    // Down skips disabled rows, so all rows up to the index must be enabled.
    void pickWithKeys(QComboBox* box, int index)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), index);
    }

    // Chooses an item from the open list with the mouse: one change only.
    static void pickFromList(QComboBox* box, int index)
    {
        box->showPopup();
        QAbstractItemView* list = box->view();
        // The popup may open and close with a delay, so both are waited for; 30000 ms is a limit,
        // not a pause.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 30000));
        // visualRect answers in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the view.
        const QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 30000));
        ASSERT_EQ(box->currentIndex(), index);
    }

    // Selecting everything first makes the typed text replace the old value instead of being added
    // to it.
    static void typeInto(QAbstractSpinBox* box, const QString& text)
    {
        EXPECT_TRUE(apptest::focusForKeys(box));
        box->selectAll();
        EXPECT_TRUE(apptest::typeInto(box, text));
    }

    // Unlike the spin box overload this one ends with Return, which finishes the editing; the
    // address and password tests rely on that.
    static void typeInto(QLineEdit* line, const QString& text)
    {
        EXPECT_TRUE(apptest::focusForKeys(line));
        line->selectAll();
        EXPECT_TRUE(apptest::typeInto(line, text));
        QTest::keyClick(line, Qt::Key_Return);
    }

    // Check boxes and radio buttons answer only on their indicator and text.
    static void click(QWidget* widget)
    {
        QPoint at = widget->rect().center();
        const bool isCheck = qobject_cast<QCheckBox*>(widget) != nullptr;
        // The style is asked where the indicator lies, so the click does not depend on the style
        // in use. The centre of a box stretched by its layout can fall beyond its text, where a
        // press does nothing.
        if (isCheck || qobject_cast<QRadioButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(widget);
            at = widget->style()
                     ->subElementRect(isCheck ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator,
                                      &option, widget)
                     .center();
        }
        QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    }

    static void clickCheckOf(QGroupBox* group)
    {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        // initFrom fills only the general widget state. The style places the check box by the
        // sub-controls and the title, so both are set by hand.
        option.subControls = QStyle::SC_GroupBoxCheckBox;
        option.text = group->title();
        const QRect box = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
        QTest::mouseClick(group, Qt::LeftButton, {}, box.center());
    }

    apptest::SettingsSandbox sandbox;
    QWidget central;
    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/data/"));
    std::shared_ptr<app::ProjectSettings> project = std::make_shared<app::ProjectSettings>();
    // Empty until open() runs, which leaves a test free to prepare the settings and the project
    // first.
    std::unique_ptr<AppSettingsWidget> page;
};

TEST_F(SettingsPage, LoadingShowsTheStoredValuesAndWritesNothing)
{
    // The values go into the objects directly, before a page exists, so whatever the controls show
    // later must have come from a load.
    project->coordinates.ellipsoid = app::CEllipsoid::eEllipsoid(3);
    project->coordinates.coordType = app::coordUtm;
    project->coordinates.latLongDisplay = app::degreesMinutesSeconds;
    project->environment.latitude = 10.5;
    project->environment.density = 1.031;
    project->display.annotateBaudRate = 57600;
    settings->dataFolders.logging.datSize = 500;
    settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::ecdFiles;
    settings->screencast.port = 9000;
    settings->screencast.mountName = "/cam";
    // These spies are in place before open(), so a write during the first load is counted as well
    // as one during the reload further down.
    QSignalSpy ellipsoid(&project->coordinates, &app::CoordSettings::ellipsoidChanged);
    QSignalSpy coordType(&project->coordinates, &app::CoordSettings::coordTypeChanged);
    QSignalSpy latitude(&project->environment, &app::EnvironmentSettings::latitudeChanged);
    QSignalSpy gravity(&project->environment, &app::EnvironmentSettings::localGravityChanged);
    QSignalSpy density(&project->environment, &app::EnvironmentSettings::densityChanged);
    open();

    EXPECT_EQ(control<QComboBox>("comboBox_Ellipsoid")->currentText(), "Clarke 1866");
    EXPECT_EQ(control<QComboBox>("comboBox_CoordinatesDisplay")->currentText(), "UTM E/N");
    EXPECT_TRUE(control<QRadioButton>("radioButton_LatLongDegMinSec")->isChecked());
    // The chosen lat/long form is kept and its button stays checked while UTM is shown; the button
    // is merely hidden.
    EXPECT_TRUE(control<QRadioButton>("radioButton_LatLongDegMinSec")->isHidden());
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>("doubleSpinBox_Latitude")->value(), 10.5);
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>("doubleSpinBox_Density")->value(), 1.031);
    EXPECT_EQ(control<QComboBox>("comboBox_ConnBaudRate")->currentText(), "57600");
    EXPECT_EQ(control<QSpinBox>("spinBox_DataLoggingSize")->value(), 500);
    EXPECT_EQ(control<QComboBox>("comboBox_DataFormat")->currentIndex(), 1);
    EXPECT_EQ(control<QLineEdit>("lineEdit_DataLoggingDir")->toolTip(), "/data/logs");
    EXPECT_TRUE(control<QLabel>("label_screencastURL")->text().endsWith(":9000/cam"));
    EXPECT_EQ(control<QSlider>("horizontalSlider_mouseSensitivity")->value(), 66);

    // A load again with every device request watched: nothing goes out.
    std::vector<std::unique_ptr<QSignalSpy>> requests;
    // String signatures let signals with different arguments share one loop. A signature that
    // matches no signal gives a spy that stays at 0, so these texts must follow any renaming of
    // the signals.
    for (const char* signal : {SIGNAL(addAnnotateDevice(std::string, int)), SIGNAL(removeAnnotateDevice()),
                               SIGNAL(addGlobalDevice(std::string, int)), SIGNAL(removeGlobalDevice()),
                               SIGNAL(setAnnotateDeviceConnectionPort(std::string)), SIGNAL(setAnnotateDeviceBaudRate(int)),
                               SIGNAL(setGlobalDeviceConnectionPort(std::string)), SIGNAL(setGlobalDeviceBaudRate(int)),
                               SIGNAL(setAdvancedRecordingOptionsChanged()), SIGNAL(onScreencast())})
        requests.push_back(std::make_unique<QSignalSpy>(page.get(), signal));
    page->loadAllSettings();
    // Refilling the port boxes changes their current row in code, which must not be taken for a
    // user's choice either.
    page->onPortsUpdated({"<None>", "/dev/ttyS0", "/dev/ttyUSB0"});
    for (const auto& spy : requests)
        EXPECT_EQ(spy->count(), 0) << spy->signal().toStdString();
    // Counts cannot be negative, so a sum of 0 means that none of the five signals was sent.
    EXPECT_EQ(ellipsoid.count() + coordType.count() + latitude.count() + gravity.count() + density.count(), 0);
    EXPECT_EQ(settings->dataFolders.logging.datSize, 500u);
    EXPECT_EQ(settings->screencast.port, 9000);
    app::diskwork::finish();   // whatever was handed to the disk worker is on the disk
    EXPECT_FALSE(QSettings().contains("app_data/dat_size"));
}

TEST_F(SettingsPage, DisplayControlsWriteTheProjectAtOnce)
{
    open();
    auto* ellipsoid = control<QComboBox>("comboBox_Ellipsoid");
    pickWithKeys(ellipsoid, 6);
    // Row and enumerator carry the same number here, as with row 3 in the loading test, so the
    // order of the rows and the enum must change together.
    EXPECT_EQ(project->coordinates.ellipsoid, app::CEllipsoid::eEllipsoid(6));
    pickWithKeys(control<QComboBox>("comboBox_CoordinatesDisplay"), 2);
    EXPECT_EQ(project->coordinates.coordType, app::coordUtm);
    for (const char* name : {"radioButton_LatLongDecDeg", "radioButton_LatLongDegDecMin", "radioButton_LatLongDegMinSec"})
        EXPECT_TRUE(control<QRadioButton>(name)->isHidden()) << name;
    // Back to lat/long, because the three buttons hidden under UTM have to be visible for the
    // clicks that follow.
    pickWithKeys(control<QComboBox>("comboBox_CoordinatesDisplay"), 1);
    EXPECT_EQ(project->coordinates.coordType, app::coordLatLong);

    struct Case {
        const char* button;
        app::ELatLongDisplay form;
    };
    // Decimal degrees comes last: by then another button holds the check, so that click is a real
    // change whatever form the page started with.
    for (const Case& c : {Case {"radioButton_LatLongDegMinSec", app::degreesMinutesSeconds},
                          Case {"radioButton_LatLongDegDecMin", app::degreesDecimalMinutes},
                          Case {"radioButton_LatLongDecDeg", app::decimalDegrees}}) {
        auto* button = control<QRadioButton>(c.button);
        ASSERT_TRUE(button->isVisible()) << c.button;
        click(button);
        EXPECT_EQ(project->coordinates.latLongDisplay, c.form) << c.button;
    }
    click(control<QCheckBox>("checkBox_DisableConfirmations"));
    EXPECT_TRUE(project->display.disableChangeConfirmations);
}

TEST_F(SettingsPage, TheAnnotationGroupAddsAndRemovesItsDeviceWithTheStoredPort)
{
    project->display.annotatePort = "/dev/ttyS1";
    project->display.annotateBaudRate = 4800;
    open();
    // The stored port can be selected only once a list containing it has arrived, so this comes
    // before the check of the current text.
    page->onPortsUpdated({"<None>", "/dev/ttyS0", "/dev/ttyS1"});
    EXPECT_EQ(control<QComboBox>("comboBox_ConnPort")->currentText(), "/dev/ttyS1");
    QSignalSpy added(page.get(), &AppSettingsWidget::addAnnotateDevice);
    QSignalSpy removed(page.get(), &AppSettingsWidget::removeAnnotateDevice);
    auto* group = control<QGroupBox>("groupBox_Annotation");
    // The first click ticks the group and must send the stored port and rate; the second unticks
    // it. Removing the device must leave both stored values alone, so that the next tick can use
    // them again.
    clickCheckOf(group);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.front().at(0).value<std::string>(), "/dev/ttyS1");
    EXPECT_EQ(added.front().at(1).toInt(), 4800);
    clickCheckOf(group);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(project->display.annotatePort, "/dev/ttyS1");
    EXPECT_EQ(project->display.annotateBaudRate, 4800);

    QSignalSpy rate(page.get(), &AppSettingsWidget::setAnnotateDeviceBaudRate);
    // Ticked a third time, since the group's controls work only while it is on.
    clickCheckOf(group);
    pickWithKeys(control<QComboBox>("comboBox_ConnBaudRate"), 10);
    // The keys pass through the rows above the tenth, and rates may be sent on the way. Only the
    // last one has to be 115200.
    ASSERT_GE(rate.count(), 1);
    EXPECT_EQ(rate.last().at(0).toInt(), 115200);
    EXPECT_EQ(project->display.annotateBaudRate, 115200);
}

TEST_F(SettingsPage, TheLatitudeSetsTheLocalGravity)
{
    open();
    showTab("tabEnvironment");
    auto* latitude = control<QDoubleSpinBox>("doubleSpinBox_Latitude");
    auto* gravity = control<QDoubleSpinBox>("doubleSpinBox_Gravity");
    struct Case {
        const char* typed;
        double latitude;
        double gravity;
    };
    // The tolerance is a little more than half of the last decimal shown. For latitude 0 the box
    // shows 9.7803 for 9.7803184, off by 0.0000184; 9.80425 lies midway between two shown values,
    // off by 0.00005, still below 0.00006.
    for (const Case& c : {Case {"0", 0.0, 9.7803184}, Case {"90", 90.0, 9.83212}, Case {"42.8", 42.8, 9.80425}}) {
        typeInto(latitude, QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(project->environment.latitude, c.latitude) << c.typed;
        // The gravity box shows four decimals and stores what it shows.
        EXPECT_NEAR(gravity->value(), c.gravity, 6e-5) << c.typed;
        EXPECT_NEAR(project->environment.localGravity, c.gravity, 6e-5) << c.typed;
    }
}

TEST_F(SettingsPage, ImperialUnitsShowPsiaAndStoreMillibar)
{
    open();
    // Row 1 is imperial, and the same number is expected in the store.
    pickWithKeys(control<QComboBox>("comboBox_DisplayUnits"), 1);
    EXPECT_EQ(gui::AppUnits::instance()->system(), units::imperial);
    app::diskwork::finish();   // the store is written on the disk worker
    EXPECT_EQ(QSettings().value("app_units/system").toInt(), 1);
    showTab("tabEnvironment");
    auto* pressure = control<QDoubleSpinBox>("doubleSpinBox_AtmosphericPressure");
    EXPECT_TRUE(pressure->suffix().contains("psi")) << pressure->suffix().toStdString();
    const double mbarPerPsi = 68.9475729;
    // The limits are kept in millibar and converted for display: 980 to 1050 mbar becomes about
    // 14.21 to 15.23 psi, and the initial 1013.25 mbar about 14.70 psi.
    EXPECT_NEAR(pressure->minimum(), 980.0 / mbarPerPsi, 0.01);
    EXPECT_NEAR(pressure->maximum(), 1050.0 / mbarPerPsi, 0.01);
    EXPECT_NEAR(pressure->value(), 1013.25 / mbarPerPsi, 0.01);
    // The typed value has to lie inside the converted limits. 14.50 psi must come back as about
    // 999.74 mbar, which shows that the project's unit does not follow the display.
    typeInto(pressure, "14.50");
    EXPECT_NEAR(project->environment.atmosphericPressure, 14.5 * mbarPerPsi, 0.01);
}

TEST_F(SettingsPage, TheMouseSliderStoresItsSensitivity)
{
    open();
    showTab("tabInput");
    auto* slider = control<QSlider>("horizontalSlider_mouseSensitivity");
    EXPECT_EQ(slider->value(), 66);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    // The expected numbers fit (v - 1) / 200 * 0.74 + 0.01 for a slider at v. Right takes it from
    // 66 to 67, giving 66 / 200 * 0.74 + 0.01 = 0.2542; Left takes it back to 66, giving 0.2505.
    EXPECT_NEAR(settings->input.mouseSensitivity, 66.0f / 200.0f * 0.74f + 0.01f, 1e-6);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_NEAR(settings->input.mouseSensitivity, 0.2505f, 1e-6);
    click(control<QCheckBox>("checkBox_mouseInvertY"));
    EXPECT_TRUE(settings->input.invertMouse);
}

TEST_F(SettingsPage, BeginLoggingOnStartupWritesTheDataGroupAtOnce)
{
    open();
    showTab("tabLogging");
    click(control<QCheckBox>("checkBox_BeginLoggingOnStartup"));
    // The box itself hands the whole group to the disk worker, before any
    // other save runs (the page's own is due at the loop's next turn).
    app::diskwork::finish();
    QSettings store;
    EXPECT_TRUE(store.value("app_data/log_on_startup").toBool());
    // Size, format and folder were not touched on the page, so finding them in the store shows
    // that more than the ticked value was written.
    EXPECT_EQ(store.value("app_data/dat_size").toUInt(), 300u);
    EXPECT_EQ(store.value("app_data/data_format").toInt(), 0);
    EXPECT_EQ(store.value("app_data/default_folder").toString(), "/data/logs");
    // For the two nested groups it is enough that a key exists; their values are not compared
    // here.
    EXPECT_TRUE(store.contains("app_data/logger_scheduler/enable_scheduler"));
    EXPECT_TRUE(store.contains("app_data/rolling_data/rolling_data_days"));
}

// The data folder comes from the "..." chooser: it starts at the folder in
// use, a cancelled chooser changes nothing, and a chosen folder shows in the
// read-only field with the same path as its tooltip.
TEST_F(SettingsPage, TheDataFolderComesFromTheChooserWithItsPathAsTooltip)
{
    open();
    showTab("tabLogging");
    QStringList asked;
    // Starts empty, which stands for a cancelled chooser. The callable below holds it by
    // reference, so assigning to it later changes the next reply without installing new dialogs.
    QString answer;
    AppSettingsWidget::FileDialogs dialogs;
    dialogs.folder = [&](const QString& title, const QString& start) {
        asked << title << start;
        return answer;
    };
    // Must come before the first click on the browse button, or the page would not ask this
    // callable.
    page->setFileDialogs(dialogs);
    auto* folder = control<QLineEdit>("lineEdit_DataLoggingDir");
    EXPECT_TRUE(folder->isReadOnly());
    auto* browse = control<QPushButton>("pushButton_DataLoggingBrowse");
    click(browse);
    EXPECT_EQ(asked, (QStringList {"Select Folder", "/data/logs"}));
    EXPECT_EQ(settings->dataFolders.logging.logFolder, "/data/logs");
    EXPECT_EQ(folder->toolTip(), "/data/logs");

    answer = QStringLiteral("/data/survey logs");
    click(browse);
    EXPECT_EQ(settings->dataFolders.logging.logFolder, "/data/survey logs");
    EXPECT_EQ(folder->text(), "/data/survey logs");
    EXPECT_EQ(folder->toolTip(), "/data/survey logs");
    // The second chooser was asked before the new folder was stored, so it still started at the
    // old one.
    EXPECT_EQ(asked.last(), "/data/logs");
}

// A change reaches the settings store while the page is still open, so a
// program that never closes cleanly keeps it.
TEST_F(SettingsPage, EveryChangeReachesTheStoreWhileThePageIsOpen)
{
    open();
    // Builds a new QSettings for each call, so a polled condition looks the key up again at each
    // try.
    const auto stored = [](const char* key) { return QSettings().value(QLatin1String(key)); };
    showTab("tabLogging");
    typeInto(control<QSpinBox>("spinBox_DataLoggingSize"), "750");
    EXPECT_EQ(settings->dataFolders.logging.datSize, 750u);
    // The save waits for the event loop and then for the disk worker. qWaitFor keeps the loop
    // turning, where a plain check right after the typing could come too early.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored("app_data/dat_size").toUInt() == 750u; }, 30000));
    pickWithKeys(control<QComboBox>("comboBox_DataFormat"), 1);
    EXPECT_EQ(settings->dataFolders.logging.dataFormat, app::LoggerDataSettings::ecdFiles);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored("app_data/data_format").toInt() == 1; }, 30000));

    showTab("tabScreencast");
    typeInto(control<QSpinBox>("spinBox_screencastPort"), "9100");
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored("app_screencast/port").toInt() == 9100; }, 30000));
    showTab("tabInput");
    click(control<QCheckBox>("checkBox_mouseInvertY"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored("input/invert_mouse").toBool(); }, 30000));
    auto* slider = control<QSlider>("horizontalSlider_mouseSensitivity");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    // End moves the slider to its top, where the sensitivity is 0.74 + 0.01 = 0.75. A tolerance is
    // used because the float has been through the store.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(stored("input/mouse_sensitivity").toFloat() - 0.75f) < 1e-6f; }, 30000));
}

TEST_F(SettingsPage, TheScheduleFormStoresOnOkOnly)
{
    open();
    showTab("tabLogging");
    click(control<QPushButton>("pushButton_schedule"));
    // The same form object is used for all three openings below, so the pointers to its controls
    // are looked up once and stay good.
    settingspage::RecordingSchedulerForm* form = page->scheduleForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_EQ(form->windowTitle(), "Recording Options");
    EXPECT_TRUE(form->isModal());
    // Watches the page, not the form, so the count also proves that the page passes the form's
    // signal on.
    QSignalSpy changed(page.get(), &AppSettingsWidget::setAdvancedRecordingOptionsChanged);

    auto* schedule = form->findChild<QGroupBox*>("groupBox_RecordingSchedule");
    auto* rolling = form->findChild<QGroupBox*>("groupBox_RollingDataRetention");
    auto* start = form->findChild<QTimeEdit*>("timeEdit_startRecording");
    auto* stop = form->findChild<QTimeEdit*>("timeEdit_stopRecording");
    auto* days = form->findChild<QSpinBox*>("spinBox_days");
    auto* hours = form->findChild<QSpinBox*>("spinBox_hours");
    auto* buttons = form->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_TRUE(schedule && rolling && start && stop && days && hours && buttons);
    EXPECT_EQ(days->minimum(), 0);
    EXPECT_EQ(days->maximum(), 5);
    EXPECT_EQ(hours->maximum(), 23);

    const auto edit = [&] {
        // Both groups start unticked, so one click each turns them on. This has to come first: an
        // unticked group box disables its children, and they would take neither focus nor keys.
        clickCheckOf(schedule);
        clickCheckOf(rolling);
        start->setTime(QTime(0, 0));
        start->setFocus();
        // Up steps whichever section is current, so the hour is selected by hand. From 00:00, 8
        // presses give 08:00 and 17 presses give 17:00.
        start->setCurrentSection(QDateTimeEdit::HourSection);
        for (int i = 0; i < 8; ++i)
            QTest::keyClick(start, Qt::Key_Up);
        stop->setTime(QTime(0, 0));
        stop->setFocus();
        stop->setCurrentSection(QDateTimeEdit::HourSection);
        for (int i = 0; i < 17; ++i)
            QTest::keyClick(stop, Qt::Key_Up);
        // The record starts with 1 day, so 0 is a change, and at the same time the lowest value
        // the box allows.
        typeInto(days, "0");
        typeInto(hours, "6");
    };
    edit();
    click(buttons->button(QDialogButtonBox::Cancel));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(settings->dataFolders.logging.scheduler.enabled);
    // The form shows a time although the stored one is invalid; the record must still be invalid
    // after Cancel.
    EXPECT_FALSE(settings->dataFolders.logging.scheduler.startTime.isValid());
    EXPECT_FALSE(settings->dataFolders.logging.rolling.enabled);
    EXPECT_EQ(settings->dataFolders.logging.rolling.days, 1u);

    // A cancelled edit is still shown the next time; OK stores it.
    click(control<QPushButton>("pushButton_schedule"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_TRUE(schedule->isChecked());
    // Nothing is edited in this round, so the values checked below can only be the ones typed
    // before the Cancel.
    click(buttons->button(QDialogButtonBox::Ok));
    EXPECT_EQ(changed.count(), 1);
    // Refers to the live record, so the checks after the third opening read what the second OK
    // stored.
    const app::LoggerDataSettings& logging = settings->dataFolders.logging;
    EXPECT_TRUE(logging.scheduler.enabled);
    EXPECT_EQ(logging.scheduler.startTime, QTime(8, 0));
    EXPECT_EQ(logging.scheduler.endTime, QTime(17, 0));
    EXPECT_TRUE(logging.rolling.enabled);
    EXPECT_EQ(logging.rolling.days, 0u);
    EXPECT_EQ(logging.rolling.hours, 6u);

    // Both groups off: OK stores false for both and still announces.
    click(control<QPushButton>("pushButton_schedule"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // Both groups are ticked from the round before, so the same clicks now untick them.
    clickCheckOf(schedule);
    clickCheckOf(rolling);
    click(buttons->button(QDialogButtonBox::Ok));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(logging.scheduler.enabled);
    EXPECT_FALSE(logging.rolling.enabled);
}

TEST_F(SettingsPage, TheScreencastSizeFollowsTheCentralWidgetsAspect)
{
    open();
    showTab("tabScreencast");
    // Resizing is ticked first, because the size boxes are disabled without it, as the last check
    // of this test shows.
    click(control<QCheckBox>("checkBox_screencastResize"));
    EXPECT_TRUE(settings->screencast.resizeScreen);
    click(control<QCheckBox>("checkBox_screencastKeepAspectRatio"));
    EXPECT_TRUE(settings->screencast.keepAspectRatio);
    auto* width = control<QSpinBox>("spinBox_screencastWidth");
    auto* height = control<QSpinBox>("spinBox_screencastHeight");
    struct Case {
        QSpinBox* box;
        const char* typed;
        int width;
        int height;
    };
    // The central widget is 16:9. A width of 1024 gives 1024 * 9 / 16 = 576; a height of 768 gives
    // 1365.33, stored as 1365; a width of 64 gives 36, which is less than the height box can show.
    for (const Case& c : {Case {width, "1024", 1024, 576}, Case {height, "768", 1365, 768},
                          Case {width, "64", 64, 36}}) {
        typeInto(c.box, QString::fromLatin1(c.typed));
        EXPECT_EQ(settings->screencast.screenWidth, c.width) << c.typed;
        // The other side is stored even where its box clamps it (48 at least).
        EXPECT_EQ(settings->screencast.screenHeight, c.height) << c.typed;
    }
    // Box and record differ on purpose here: the box shows its minimum of 48 while 36 stays
    // stored. The clamped value must not be written back.
    EXPECT_EQ(height->value(), 48);

    // Unticking resize takes the central widget's own size.
    click(control<QCheckBox>("checkBox_screencastResize"));
    // With resizing off the typed sizes no longer count, so 64 by 36 is replaced by the widget's
    // 1600 by 900.
    EXPECT_EQ(settings->screencast.screenWidth, 1600);
    EXPECT_EQ(settings->screencast.screenHeight, 900);
    EXPECT_FALSE(width->isEnabled());
}

TEST_F(SettingsPage, TheUrlFollowsPortMountAndHostChoice)
{
    open();
    showTab("tabScreencast");
    auto* url = control<QLabel>("label_screencastURL");
    // The listed host depends on the machine that runs the test, so it is read from the box
    // instead of being written down here.
    const QString host = control<QComboBox>("comboBox_screencastIP")->currentText();
    EXPECT_EQ(url->text(), "rtsp://" + host + ":8554/halvorn");
    typeInto(control<QSpinBox>("spinBox_screencastPort"), "9554");
    EXPECT_EQ(settings->screencast.port, 9554);
    EXPECT_EQ(url->text(), "rtsp://" + host + ":9554/halvorn");
    typeInto(control<QLineEdit>("lineEdit_screencastMountName"), "/sonar");
    EXPECT_EQ(settings->screencast.mountName, "/sonar");

    // The two host fields exclude each other: choosing the manual address enables its field and
    // disables the list.
    click(control<QRadioButton>("radioButton_hostIPManual"));
    EXPECT_TRUE(settings->screencast.customIpSelected);
    auto* custom = control<QLineEdit>("lineEdit_customIP");
    EXPECT_TRUE(custom->isEnabled());
    EXPECT_FALSE(control<QComboBox>("comboBox_screencastIP")->isEnabled());
    // An unfinished address is completed when editing ends.
    typeInto(custom, "127.0.5");
    EXPECT_EQ(settings->screencast.customIp, "127.0.5.1");
    EXPECT_EQ(url->text(), "rtsp://127.0.5.1:9554/sonar");

    QSignalSpy toggled(page.get(), &AppSettingsWidget::onScreencast);
    click(control<QPushButton>("pushButton_screencast"));
    EXPECT_EQ(toggled.count(), 1);
    // The test plays the part of whoever answers the click: it reports the start and the stop
    // itself, and the button's text must follow those reports. The group is locked while the
    // screencast runs.
    page->onStartScreencast(settings->screencast);
    EXPECT_EQ(control<QPushButton>("pushButton_screencast")->text(), "Stop");
    EXPECT_FALSE(control<QGroupBox>("groupBox_Screencast")->isEnabled());
    page->onStopScreencast();
    EXPECT_EQ(control<QPushButton>("pushButton_screencast")->text(), "Start");
}

TEST_F(SettingsPage, ThePageOpensAgainOnTheTabLastShown)
{
    open();
    EXPECT_EQ(control<QTabWidget>("tabWidget")->currentWidget()->objectName(), "tabDisplay");
    showTab("tabEnvironment");
    click(control<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Close));
    EXPECT_FALSE(page->isVisible());
    // Destroying the page, not just hiding it, proves that the tab is remembered outside the
    // object.
    page.reset();
    open();
    EXPECT_EQ(control<QTabWidget>("tabWidget")->currentWidget()->objectName(), "tabEnvironment");
    // Leaves the display tab as the last one shown. The remembered tab outlives the page, and
    // tests that click display controls right after open() need to start there.
    showTab("tabDisplay");
}

// The image filter tab: the stored type's page and values, one kernel size
// per kernel filter, one type signal per type change, one parameter signal
// per step, and nothing at all while loading.
TEST_F(SettingsPage, TheImageFilterTabEditsTheProjectsFilterAndAnnouncesEachChange)
{
    // A reference to the project's own record, so values set here are what the page loads and
    // later checks read what the page wrote.
    devset::ImageFilteringSettings& filtering = project->record<devset::ImageFilteringSettings>();
    filtering.type = devset::ImageFilteringSettings::eMedian;
    filtering.median.kernelSize = 11;
    filtering.nonLocalMeans.searchSize = 31;
    open();
    showTab("tabLumora");
    auto* filter = control<QComboBox>("comboBox_imageFilter");
    auto* pages = control<QStackedWidget>("stackedWidget_imageFiltering");
    auto* kernel = control<QSpinBox>("spinBox_smoothingFilterKernelSize");
    EXPECT_EQ(filter->currentText(), "Median");
    EXPECT_EQ(pages->currentWidget()->objectName(), "smoothingFilterPage");
    EXPECT_EQ(kernel->value(), 11);
    EXPECT_EQ(control<QSpinBox>("spinBox_fastNlMeansDenoisingSearchWindowSize")->value(), 31);

    QSignalSpy typeChanged(page.get(), &AppSettingsWidget::setImageFilteringTypeChanged);
    QSignalSpy parametersChanged(page.get(), &AppSettingsWidget::setImageFilteringParametersChanged);
    // Both ways of loading are run with the spies already in place; neither may look like a change
    // by the user.
    page->loadImageFilterSettings();
    page->loadAllSettings();
    EXPECT_EQ(typeChanged.count() + parametersChanged.count(), 0) << "loading announces nothing";

    struct Case {
        int type;
        const char* page;
    };
    // Each row differs from the one before it, starting from the stored "Median", so each pick is
    // a real change. The list ends on row 2, because the kernel checks that follow need "Average"
    // to be current.
    for (const Case& c : {Case {2, "smoothingFilterPage"}, Case {0, "backgroundEstimationPage"},
                          Case {6, "fastNlMeansDenoisingPage"}, Case {2, "smoothingFilterPage"}}) {
        const int before = typeChanged.count();
        // Picked with the mouse because keys would pass through other types and send a signal for
        // each, which would break the count of exactly one more.
        pickFromList(filter, c.type);
        EXPECT_EQ(int(filtering.type), c.type);
        EXPECT_EQ(typeChanged.count(), before + 1) << c.type;
        EXPECT_EQ(pages->currentWidget()->objectName(), c.page);
    }
    EXPECT_EQ(parametersChanged.count(), 0) << "a type change is no parameter change";

    // "Average" takes 9; "Median" keeps its own 11; "Average" shows 9 again.
    typeInto(kernel, "9");
    EXPECT_EQ(filtering.average.kernelSize, 9u);
    EXPECT_EQ(filtering.median.kernelSize, 11u);
    // One spin box serves several filters, so switching the type has to reload it from the new
    // type's own record: 11 for row 4, then 9 again for row 2.
    pickFromList(filter, 4);
    EXPECT_EQ(kernel->value(), 11);
    pickFromList(filter, 2);
    EXPECT_EQ(kernel->value(), 9);
    // A typed even size is stored as it is; the arrows step by 2.
    typeInto(kernel, "6");
    EXPECT_EQ(filtering.average.kernelSize, 6u);
    // Typing may have sent signals of its own, so the spy is emptied before the steps are counted.
    parametersChanged.clear();
    kernel->setFocus();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(kernel, Qt::Key_Up);
    // Five steps of 2 from the typed 6 give 16. The size stays even, so the arrows do not round it
    // to an odd one.
    EXPECT_EQ(filtering.average.kernelSize, 16u);
    EXPECT_EQ(parametersChanged.count(), 5);

    pickFromList(filter, 6);
    typeInto(control<QDoubleSpinBox>("doubleSpinBox_fastNlMeansDenoisingFilterStrength"), "3.3");
    EXPECT_EQ(filtering.nonLocalMeans.filterStrength, 3.3f);
    typeInto(control<QSpinBox>("spinBox_fastNlMeansDenoisingTemplateWindowSize"), "9");
    EXPECT_EQ(filtering.nonLocalMeans.templateSize, 9u);
    pickFromList(filter, 0);
    typeInto(control<QSpinBox>("spinBox_backgroundEstimationFilterNumFrames"), "120");
    typeInto(control<QSpinBox>("spinBox_backgroundEstimationFilterResetThreshold"), "10");
    EXPECT_EQ(filtering.background.numFrames, 120u);
    EXPECT_EQ(filtering.background.sizeChangedThreshold, 10u);

    // A new page shows what was stored.
    page.reset();
    open();
    showTab("tabLumora");
    EXPECT_EQ(control<QComboBox>("comboBox_imageFilter")->currentIndex(), 0);
    EXPECT_EQ(control<QSpinBox>("spinBox_backgroundEstimationFilterNumFrames")->value(), 120);
    // The record holds a float, and 3.3f is not quite 3.3. The comparison still works as doubles
    // because the box rounds the value to its decimals when it is set.
    EXPECT_DOUBLE_EQ(control<QDoubleSpinBox>("doubleSpinBox_fastNlMeansDenoisingFilterStrength")->value(), 3.3);
}

// The Log Replay group shows only while live data is off; its folder comes
// from the "..." chooser alone, never from typing.
TEST_F(SettingsPage, TheLogReplayGroupShowsDuringAReplayAndStoresTheChosenFolder)
{
    project->display.extractImagesFolder = "/data/frames";
    open();
    showTab("tabLumora");
    auto* group = control<QGroupBox>("logReplayGroupBox_2");
    // The group's tab is in front at this point, so being invisible comes from the live data and
    // not from another tab covering it.
    EXPECT_FALSE(group->isVisible()) << "live data is on";
    page->setLiveData(false);
    ASSERT_TRUE(group->isVisible());

    QStringList asked;
    QString answer;
    AppSettingsWidget::FileDialogs dialogs;
    dialogs.folder = [&](const QString& title, const QString& start) {
        asked << title << start;
        return answer;
    };
    page->setFileDialogs(dialogs);
    auto* folder = control<QLineEdit>("lineEdit_extractImagesFolder");
    EXPECT_EQ(folder->text(), "/data/frames");
    // The field takes the typed text, yet the stored folder stays. This leftover text is also used
    // below to see when the field is refreshed.
    typeInto(folder, "/typed/elsewhere");
    EXPECT_EQ(project->display.extractImagesFolder, "/data/frames") << "typing stores nothing";

    auto* browse = control<QPushButton>("pushButton_extractImagesFolderBrowse");
    answer.clear();   // cancelled
    click(browse);
    EXPECT_EQ(asked, (QStringList {"Folder to Store Extracted Images", "/data/frames"}));
    EXPECT_EQ(project->display.extractImagesFolder, "/data/frames");
    // Choosing the folder that is already stored is no change, so the field is not rewritten and
    // keeps the typed text. A different folder, chosen next, replaces it.
    answer = "/data/frames";   // the stored folder again
    click(browse);
    EXPECT_EQ(folder->text(), "/typed/elsewhere");
    answer = "/data/new frames";
    click(browse);
    EXPECT_EQ(project->display.extractImagesFolder, "/data/new frames");
    EXPECT_EQ(folder->text(), "/data/new frames");

    // The image extraction controls share a tab with the filter, but changing them must not
    // announce new filter parameters.
    QSignalSpy parametersChanged(page.get(), &AppSettingsWidget::setImageFilteringParametersChanged);
    click(control<QCheckBox>("checkBox_extractImages"));
    EXPECT_TRUE(project->display.extractImagesFromLog);
    typeInto(control<QSpinBox>("spinBox_extractImageFrameSize"), "640");
    EXPECT_EQ(project->display.extractImagesFrameSize, 640u);
    EXPECT_EQ(parametersChanged.count(), 0);
}

// Markers saved from the page come back through its Load button, both in the
// full and in the shortened file, their comments whole, and each file dialog
// starts where the last one of its kind ended.
TEST_F(SettingsPage, MarkersGoToAFileAndComeBackFromIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The two markers differ in name, latitude and comment, so a mix-up in the order would show.
    // The comment has a comma and a letter outside ASCII, which a comma-separated file must carry
    // through unharmed.
    for (int i = 0; i < 2; ++i) {
        auto marker = std::make_shared<ChartMarker>();
        marker->setId(QStringLiteral("wreck %1").arg(i));
        marker->setPosition(CLatLong(50.5 + i, -4.25, 0.0));
        marker->setComment(QString::fromUtf8("seen on dive %1, by S\u00f8ren").arg(i));
        project->addChartMarker(marker);
    }
    open();
    QStringList starts;
    QString answer;
    AppSettingsWidget::FileDialogs dialogs;
    // One callable serves both dialogs; the title put in front of the folder tells the calls apart
    // in the list.
    const auto file = [&](const QString& title, const QString& start, const QString& filter, QString*) {
        starts << title + " in " + start;
        EXPECT_TRUE(filter.contains("All Marker File Formats (*.mrk *.csv)")) << filter.toStdString();
        return answer;
    };
    dialogs.openFile = file;
    dialogs.saveFile = file;
    page->setFileDialogs(dialogs);
    EXPECT_FALSE(control<QPushButton>("pushButton_ViewMarkers")->isEnabled()) << "no markers window is installed";

    for (const char* name : {"dive.mrk", "dive.csv"}) {
        SCOPED_TRACE(name);
        answer = folder.filePath(QLatin1String(name));
        // Taken while the project still holds the markers, as they are cleared further down before
        // the load.
        const QByteArray expected =
            gui::markersFileBytes(answer, project->chartMarkers(), static_cast<int>(project->coordinates.ellipsoid));
        {
            // The click returns while the disk worker is held: the GUI thread never touched the file.
            apptest::HeldDiskWorker hold;
            click(control<QPushButton>("pushButton_SaveMarkers"));
            EXPECT_FALSE(QFileInfo::exists(answer)) << "written on the disk worker only";
        }
        // Called after the hold has gone out of scope, so that the worker is free to run; then the
        // file can be compared.
        app::diskwork::finish();
        QFile written(answer);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), expected);
        written.close();

        // A load appends to the project, so without this the count afterwards would be 4 and not
        // 2.
        project->clearChartMarkers();
        {
            apptest::HeldDiskWorker hold;
            click(control<QPushButton>("pushButton_LoadMarkers"));
            EXPECT_TRUE(project->chartMarkers().empty()) << "read on the disk worker, added once it answers";
        }
        app::diskwork::finish();
        ASSERT_EQ(project->chartMarkers().size(), 2u);
        // A QObject belongs to the thread that creates it, and these were read on the worker. Left
        // there, they would take their queued events on the wrong thread.
        EXPECT_EQ(project->chartMarkers()[0]->thread(), QThread::currentThread()) << "handed to the GUI thread";
        EXPECT_EQ(project->chartMarkers()[1]->getComment(), QString::fromUtf8("seen on dive 1, by S\u00f8ren"));
        EXPECT_NEAR(project->chartMarkers()[1]->getPosition().latitude, 51.5, 1e-6);
        EXPECT_NEAR(project->chartMarkers()[1]->getPosition().longitude, -4.25, 1e-6);
    }
    // The first save and the first load have no stored folder and start empty. Each success stores
    // its own folder, so both dialogs of the second round start in the temporary folder.
    EXPECT_EQ(starts, (QStringList {"Save File in ", "Load Markers in ", "Save File in " + folder.path(),
                                    "Load Markers in " + folder.path()}));

    // A cancelled dialog changes nothing.
    answer.clear();
    click(control<QPushButton>("pushButton_LoadMarkers"));
    app::diskwork::finish();
    EXPECT_EQ(project->chartMarkers().size(), 2u);

    // A folder that is not there: the user is told, both ways, and nothing changes.
    apptest::NotificationSink told;
    // The parent folder does not exist, so the same path fails for writing and for reading, and
    // one answer covers both cases.
    answer = folder.filePath(QStringLiteral("no such folder/dive.mrk"));
    click(control<QPushButton>("pushButton_SaveMarkers"));
    click(control<QPushButton>("pushButton_LoadMarkers"));
    app::diskwork::finish();
    // The messages may arrive after the worker has finished, so their number is waited for before
    // the texts and their order are compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.errors.size() == 2; }, 10000)) << told.errors.join('|').toStdString();
    EXPECT_EQ(told.errors, (QStringList{"Unable to write the marker file: " + answer,
                                        "Unable to read the marker file: " + answer}));
    EXPECT_EQ(project->chartMarkers().size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(answer));
}

// Ports that other devices hold are listed greyed and cannot be chosen.
TEST_F(SettingsPage, PortsInUseAreGreyedAndCannotBeChosen)
{
    project->display.annotatePort = "/dev/ttyS0";
    open();
    // Installed before the port list arrives, so the callback is there when the boxes are filled.
    page->setPortsInUse([] { return QStringList {"/dev/ttyUSB0"}; });
    page->onPortsUpdated({"<None>", "/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1"});
    for (const char* name : {"comboBox_ConnPort", "comboBox_ConnPort_Cursor"}) {
        auto* box = control<QComboBox>(name);
        // The enabled state is kept per item, so the check needs the item model behind the box.
        auto* model = qobject_cast<QStandardItemModel*>(box->model());
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(box->count(), 4) << name;
        EXPECT_FALSE(model->item(2)->isEnabled()) << name;
        EXPECT_TRUE(model->item(3)->isEnabled()) << name;
    }
    auto* port = control<QComboBox>("comboBox_ConnPort");
    EXPECT_EQ(port->currentText(), "/dev/ttyS0");
    clickCheckOf(control<QGroupBox>("groupBox_Annotation"));   // its controls work while it is on
    QSignalSpy chosen(page.get(), &AppSettingsWidget::setAnnotateDeviceConnectionPort);
    port->setFocus();
    // From row 1 the key passes over the disabled row 2 and lands on row 3. Exactly one signal may
    // come, so the port in use is not announced on the way.
    QTest::keyClick(port, Qt::Key_Down);   // skips the port in use
    EXPECT_EQ(port->currentText(), "/dev/ttyUSB1");
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.front().at(0).value<std::string>(), "/dev/ttyUSB1");
    EXPECT_EQ(project->display.annotatePort, "/dev/ttyUSB1");
}

// In the untethered mode the page keeps only what a diver's surface unit
// needs: the units, the language, and a "Reset Sonar" button that asks for a
// power cycle once per press; Close never does.
TEST_F(SettingsPage, TheUntetheredModeKeepsTheUnitsTheLanguageAndAResetButton)
{
    // The flag is process-wide. It is set just while the page is built and cleared at once, so
    // later tests get the normal page. A failed ASSERT inside open() returns here, and the flag is
    // still cleared.
    app::runmodes_detail::setFlag(app::RunMode::untethered, true);
    open();
    app::runmodes_detail::setFlag(app::RunMode::untethered, false);
    auto* tabs = control<QTabWidget>("tabWidget");
    QStringList shown;
    for (int i = 0; i < tabs->count(); ++i)
        shown << tabs->widget(i)->objectName();
    EXPECT_EQ(shown, (QStringList {"tabDisplay", "tabInput"}));
    for (const char* hidden : {"groupBox_Style", "groupBox_Coordinates", "groupBox_MeasurementTool", "groupBox_Markers",
                               "groupBox_Annotation", "groupBox_CursorReporting", "groupBox_ConfirmChanges"})
        EXPECT_TRUE(control<QGroupBox>(hidden)->isHidden()) << hidden;
    EXPECT_TRUE(control<QGroupBox>("groupBox_Units")->isVisible());
    showTab("tabInput");
    EXPECT_TRUE(control<QGroupBox>("groupBox_Language")->isVisible());
    EXPECT_TRUE(control<QGroupBox>("groupBox_MouseControls")->isHidden());

    QSignalSpy reset(page.get(), &AppSettingsWidget::powerCycleSonar);
    auto* buttons = control<QDialogButtonBox>("buttonBox");
    QPushButton* resetButton = page->findChild<QPushButton*>("pushButton_ResetSonar");
    ASSERT_NE(resetButton, nullptr);
    EXPECT_EQ(resetButton->text(), "Reset Sonar");
    click(resetButton);
    EXPECT_EQ(reset.count(), 1);
    click(buttons->button(QDialogButtonBox::Close));
    // Still 1: closing the page must not ask for another power cycle, although the page offers
    // both actions.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_FALSE(page->isVisible());
}

} // namespace

namespace {

// No secret service runs here (the test's session bus does not exist): the
// typed password is kept in memory only, the note says so, and the settings
// file gets no more than a reference, so the next start asks for it.
TEST_F(SettingsPage, WithoutASecretStoreTheModelPasswordIsKeptInMemoryAndTheNoteSaysSo)
{
    const QString key = QStringLiteral("tracking/modelArchivePassword");
    // Secrets remembered for the session belong to the process, so one left by an earlier test
    // would make the field start as set.
    appsecrets::forgetSessionSecrets();
    open();
    showTab("tabLumora");
    auto* field = control<QLineEdit>("lineEdit_modelArchivePassword");
    auto* note = control<QLabel>("label_modelArchivePasswordNote");
    ASSERT_TRUE(field && note);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    const QString inMemory = QStringLiteral(
        "No secret store is running: the password is kept in memory only, until the program ends, "
        "and asked for again at the next start.");
    // The note follows the secret store's answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return note->text() == inMemory; }, 30000)) << note->text().toStdString();
    EXPECT_TRUE(field->placeholderText().startsWith("Not set")) << field->placeholderText().toStdString();

    // Emptied so that the wait below can succeed only if the page writes the note again after the
    // password is typed.
    note->clear();
    typeInto(field, QStringLiteral("Zq7!model-pw"));
    EXPECT_TRUE(field->text().isEmpty()) << "the password is not kept on show";
    EXPECT_TRUE(QTest::qWaitFor([&] { return note->text() == inMemory; }, 30000)) << note->text().toStdString();
    // The placeholder is the only sign in the field that a password exists, changing from "Not
    // set" to "Set", because the typed text is cleared.
    EXPECT_TRUE(field->placeholderText().startsWith("Set")) << field->placeholderText().toStdString();
    EXPECT_EQ(appsecrets::readSecretSetting(key, QStringLiteral("model archives")), "Zq7!model-pw");
    app::diskwork::finish();   // the reference is written on the disk worker
    QSettings stored;
    stored.sync();
    EXPECT_EQ(stored.value(key).toString(), appsecrets::secretReference(key)) << "a reference, never the password";

    // The next start has nothing but the reference: the user is asked.
    appsecrets::forgetSessionSecrets();
    std::vector<QString> asked;
    // The callback refers to the local list, so it has to be removed again before the test ends.
    appsecrets::setSecretPrompt([&](const QString& description) -> std::optional<QString> {
        asked.push_back(description);
        return QStringLiteral("given-again");
    });
    EXPECT_EQ(appsecrets::readSecretSetting(key, QStringLiteral("model archives")), "given-again");
    appsecrets::setSecretPrompt({});
    appsecrets::forgetSessionSecrets();
    // The description handed to the read reaches the prompt unchanged, and the user is asked just
    // once for one read.
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("model archives")});
}

} // namespace
