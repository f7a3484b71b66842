// The settings page as a user reaches it: the window's Settings button opens
// a fresh page in the central area's overlay, its Close button ends it, and a
// schedule entered in its "Advanced..." form starts and stops recording
// through the window's real recording control on its own clock.
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/settings/AppSettingsWidget.h"
#include "mainwindow/settings/RecordingSchedulerForm.h"

#include "mainwindow/startup/MetaTypes.h"
#include "application/project/ProjectSettings.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "console/recorders/TargetImageRecord.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/base/DeviceFactory.h"
#include "devices/lumora/imagepath/tests/TestFrames.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "tracking/filters/ImageFiltering.h"
#include "tracking/view/ViewTrackers.h"
#include "opengl/sonar/TargetTracking.h"
#include "application/settings/AppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "logger/LoggerController.h"
#include "application/testsupport/TypeInto.h"
#include "application/testsupport/ComboClicks.h"
#include "devices/global/model/DeviceGlobal.h"
#include "devices/gps/model/DeviceGps.h"
#include "vqf/SensorDataRecords.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using settingspage::AppSettingsWidget;

// Each test runs against a real MainWindow that is already shown and active, because the helpers
// below drive it with real clicks and key presses. The helpers find child widgets by object name,
// so renaming one in a form makes the lookup return null here rather than fail to compile.
class SettingsFromWindow : public guitest::GuiWaitCheckedTest {
protected:
    void SetUp() override
    {
        app::registerMetaTypes();
        window = std::make_unique<MainWindow>(nullptr);
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The order matters: the window goes first, while the recording control it was given still
    // exists. In tests that never set a logger the second reset acts on an empty pointer and does
    // nothing.
    void TearDown() override
    {
        // The window's close sequence asks the recording control to stop.
        window.reset();
        logger.reset();
    }

    // The toolbar makes its own widget for the action, and that widget is what a user clicks. The
    // result is null when the toolbar isn't found or has no widget for the action, so openPage
    // checks it before clicking.
    QWidget* settingsButton() const
    {
        auto* bar = window->findChild<QToolBar*>("settingsToolBar");
        return bar ? bar->widgetForAction(window->form().actionSettings) : nullptr;
    }

    // Returns a value, so it can't use the ASSERT macros, which need a void function. It records
    // failures with EXPECT and returns null when there is no button or no page, so each caller
    // asserts on the result before using it. A page that exists but doesn't become visible in time
    // is still returned, with the failure recorded.
    AppSettingsWidget* openPage()
    {
        QWidget* button = settingsButton();
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        AppSettingsWidget* page = window->settingsPage();
        EXPECT_NE(page, nullptr);
        if (page) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return page->isVisible(); }, 30000));
        }
        return page;
    }

    // The check box of a QGroupBox is painted by the style and is no child widget, so there is
    // nothing to find and click. The style is asked where it draws the box, with an option naming
    // the check box part and the title, and the click goes to the centre of that rectangle. It
    // toggles, so the caller must know the state before.
    static void clickCheckOf(QGroupBox* group)
    {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.subControls = QStyle::SC_GroupBoxCheckBox;
        option.text = group->title();
        const QRect box = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
        QTest::mouseClick(group, Qt::LeftButton, {}, box.center());
    }

    // A page name that isn't found gives index -1, which the first assertion reports by name. A
    // failed ASSERT leaves only this function and not the calling test, so callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE to stop there too.
    static void showTabOf(AppSettingsWidget* page, const char* tabName)
    {
        auto* tabs = page->findChild<QTabWidget*>("tabWidget");
        const int index = tabs->indexOf(page->findChild<QWidget*>(tabName));
        ASSERT_GE(index, 0) << tabName;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index) << tabName;
    }

    // A QCheckBox reacts only over its indicator and label, not over its whole width, so the
    // centre of a stretched box could miss. The click lands 8 pixels from the left edge at half
    // height: for a box 24 pixels high, at (8, 12).
    static void clickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

    // The spy is made before the click because the page may be destroyed during the click or later
    // from the event loop. QSignalSpy::wait sees only new emissions, so the count is looked at
    // first; otherwise a page already gone would cost the full 30 seconds and report false. After
    // a true result the page pointer and all pointers to its children are dangling.
    bool closePage(AppSettingsWidget* page)
    {
        QSignalSpy destroyed(page, &QObject::destroyed);
        QPushButton* close = page->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Close);
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        return destroyed.count() == 1 || destroyed.wait(30000);
    }

    // Up and Down step whichever section is current, so the hour section is selected first and the
    // minutes stay as they were. Going from 12 to 8 takes four Down presses. The hour must lie
    // within the edit's range, as the loop ends only on reaching it.
    static void setHours(QTimeEdit* edit, int hours)
    {
        edit->setFocus();
        edit->setCurrentSection(QDateTimeEdit::HourSection);
        while (edit->time().hour() != hours)
            QTest::keyClick(edit, edit->time().hour() < hours ? Qt::Key_Up : Qt::Key_Down);
    }

    // Declared before the window, so it is set up before any window exists and is destroyed after
    // the window and the logger.
    apptest::SettingsSandbox sandbox;
    std::unique_ptr<MainWindow> window;
    // Set only by the schedule test. It is a member and not a local so that it is still there when
    // TearDown closes the window.
    std::shared_ptr<LoggerController> logger;
};

TEST_F(SettingsFromWindow, TheSettingsButtonOpensAFreshPageAndCloseEndsIt)
{
    // The action's checked state follows the page: checked while one is open, unchecked once it
    // has gone, whichever way it was closed. That is why the second click on the same button
    // closes the page instead of opening another.
    QAction* action = window->form().actionSettings;
    AppSettingsWidget* first = openPage();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(action->isChecked());
    EXPECT_TRUE(window->centralWidget()->isAncestorOf(first)) << "shown in the central area's overlay";
    // Saving a picture doesn't create missing folders, so the folder is made first. mkpath also
    // succeeds when the folder is already there.
    QDir().mkpath(HALVORN_TEST_ARTEFACTS);
    EXPECT_TRUE(window->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/settings-page-in-window.png")));
    QSignalSpy destroyed(first, &QObject::destroyed);
    auto* buttons = first->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    ASSERT_TRUE(destroyed.count() == 1 || destroyed.wait(30000));
    EXPECT_FALSE(action->isChecked()) << "the page unchecks the action as it goes";

    AppSettingsWidget* second = openPage();
    ASSERT_NE(second, nullptr);
    QSignalSpy secondGone(second, &QObject::destroyed);
    // The button again, now checked, closes the page.
    QTest::mouseClick(settingsButton(), Qt::LeftButton, {}, settingsButton()->rect().center());
    ASSERT_TRUE(secondGone.count() == 1 || secondGone.wait(30000));
    EXPECT_EQ(window->settingsPage(), nullptr);
}

// The language a diver's unit picks on the page is the program's: it stays
// after the page closes, the next page shows it, and English comes back
// from there.
TEST_F(SettingsFromWindow, TheLanguageChosenOnThePageStaysAfterThePageCloses)
{
    // Translated anew on each call, so it tells which language the program has installed at that
    // moment, independent of any widget. Without a matching translation it returns the source
    // text, which is what the English checks expect.
    const auto engineering = [] { return QCoreApplication::translate("main", "Engineering Mode"); };
    // Lives to the end of the test, so both pages are opened, used and closed in this run mode.
    devicestest::ScopedRunMode untethered(app::RunMode::untethered, true);
    const auto chooseOnPage = [&](AppSettingsWidget* page, const QString& language) {
        page->showTab(QStringLiteral("tabInput"), QStringLiteral("comboBox_Language"));
        auto* box = page->findChild<QComboBox*>("comboBox_Language");
        EXPECT_NE(box, nullptr);
        if (!box)
            return;
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->isVisible(); }, 30000));
        const int wanted = box->findText(language);
        EXPECT_GE(wanted, 0) << language.toStdString();
        // Each key press moves one entry and selects it, so the languages in between are chosen in
        // passing; from entry 0 to entry 2 takes two Down presses. The step limit ends the loop
        // when the box doesn't move or the language isn't listed, and the check after it then
        // reports the failure.
        for (int steps = 0; box->currentIndex() != wanted && steps < box->count(); ++steps)
            QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(box->currentIndex(), wanted);
    };
    const auto closePage = [&](AppSettingsWidget* page) {
        QSignalSpy destroyed(page, &QObject::destroyed);
        QPushButton* close = page->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Close);
        QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        return destroyed.count() == 1 || destroyed.wait(30000);
    };

    AppSettingsWidget* first = openPage();
    ASSERT_NE(first, nullptr);
    chooseOnPage(first, QStringLiteral("German"));
    EXPECT_EQ(engineering(), "Technikmodus");
    ASSERT_TRUE(closePage(first));
    EXPECT_EQ(engineering(), "Technikmodus") << "the page took the language with it";

    // The second page is built while German is in force. The two checks before English is chosen
    // tell apart a page that merely shows the right entry and one that also leaves the program's
    // language alone while it opens.
    AppSettingsWidget* second = openPage();
    ASSERT_NE(second, nullptr);
    auto* box = second->findChild<QComboBox*>("comboBox_Language");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "German");
    EXPECT_EQ(engineering(), "Technikmodus") << "opening a page switched the language back";
    chooseOnPage(second, QStringLiteral("English"));
    EXPECT_EQ(engineering(), "Engineering Mode");
    ASSERT_TRUE(closePage(second));
    EXPECT_EQ(engineering(), "Engineering Mode");
}

TEST_F(SettingsFromWindow, AScheduleEnteredOnThePageStartsAndStopsRecording)
{
    // The recording control's clock: a fixed day, moved by the test.
    std::atomic<int> minutes {7 * 60 + 59};
    // The minutes count from midnight: 7 * 60 + 59 is 479, which gives 07:59. QTime::addSecs wraps
    // at midnight while the date stays fixed, so values must stay below 1440 for the clock to run
    // forward.
    const auto clock = [&minutes] { return QDateTime(QDate(2026, 3, 4), QTime(0, 0).addSecs(minutes * 60)); };
    auto settings = window->getAppSettings();
    logger = std::make_shared<LoggerController>(nullptr, [settings] { return settings; }, clock);
    // The window gets this controller before the page is opened, so that the schedule confirmed in
    // the form reaches the controller with the test's clock, the one both spies watch.
    window->setLoggerController(logger);
    // Both spies exist before the page does, so their counts start at zero and the checks below
    // can rely on exact numbers of emissions.
    QSignalSpy recording(logger.get(), &LoggerController::recordLogFile);
    QSignalSpy buttonEnabled(logger.get(), &LoggerController::recordButtonEnabled);

    AppSettingsWidget* page = openPage();
    ASSERT_NE(page, nullptr);
    auto* tabs = page->findChild<QTabWidget*>("tabWidget");
    const int captureIndex = tabs->indexOf(page->findChild<QWidget*>("tabLogging"));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(captureIndex).center());
    ASSERT_EQ(tabs->currentIndex(), captureIndex);
    auto* advanced = page->findChild<QPushButton*>("pushButton_schedule");
    QTest::mouseClick(advanced, Qt::LeftButton, {}, advanced->rect().center());
    settingspage::RecordingSchedulerForm* form = page->scheduleForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    QDir().mkpath(HALVORN_TEST_ARTEFACTS);
    EXPECT_TRUE(form->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/recording-options-form.png")));

    // An unchecked checkable group box disables its children, so the group is ticked before the
    // hours are entered; the time edits would take no keys otherwise.
    clickCheckOf(form->findChild<QGroupBox*>("groupBox_RecordingSchedule"));
    setHours(form->findChild<QTimeEdit*>("timeEdit_startRecording"), 8);
    setHours(form->findChild<QTimeEdit*>("timeEdit_stopRecording"), 17);
    QPushButton* ok = form->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());

    // There is no wait between the click on OK and this check: the schedule must have reached the
    // controller, and its answer about the record button must have been sent exactly once, by the
    // time the click returns.
    ASSERT_EQ(buttonEnabled.count(), 1);
    EXPECT_FALSE(buttonEnabled.front().at(0).toBool()) << "the record button is off while a schedule runs";
    EXPECT_TRUE(logger->schedulerRunning());
    EXPECT_TRUE(recording.isEmpty()) << "07:59 is before the window";

    // 510 minutes is 08:30, inside the window from 08:00 to 17:00. Moving the clock sends no
    // signal by itself; the controller has to read the new time on its own, hence the wait. The
    // count is tested first because wait would miss a signal that had already come.
    minutes = 8 * 60 + 30;
    ASSERT_TRUE(recording.count() > 0 || recording.wait(30000));
    EXPECT_TRUE(recording.last().at(0).toBool());
    // The back end names the file; the recording then runs.
    logger->onRecordStatus("/data/logs/data_0001.dat", 7, 1048576, 900LL * 1048576, 1.0, 60);
    ASSERT_TRUE(logger->recordingInProgress());

    // 1021 minutes is 17:01, one minute past the stop. The spy still holds the start, so the stop
    // is looked for beyond the first entry, and last() must carry false.
    minutes = 17 * 60 + 1;
    ASSERT_TRUE(recording.count() > 1 || recording.wait(30000));
    EXPECT_FALSE(recording.last().at(0).toBool());
    EXPECT_FALSE(logger->recordingInProgress());
}

// The image filter chosen on the page's "Lumora" tab goes through the window
// to the device controller and on to a sonar's model, whose filter worker
// then makes every shown frame what that filter makes of it.
TEST_F(SettingsFromWindow, TheImageFilterChosenOnThePageFiltersTheSonarsFrames)
{
    // The families are registered before addDevice, whose result must be a DeviceLumora for the
    // cast to succeed. At the end the order is reversed: the devices are removed first and the
    // families cleared after them.
    gui::registerFrameworkFamilies();
    auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(window->deviceController()->addDevice(41, false));
    ASSERT_NE(model, nullptr);
    model->setDeviceID(300);
    constexpr rdx::UInt16 kNode = 7;
    gui::DeviceLumoraNode node(model, kNode);
    node.attach();
    model->enableImageFiltering(true);
    ASSERT_TRUE(model->hasImageFilter());

    AppSettingsWidget* page = openPage();
    ASSERT_NE(page, nullptr);
    auto* tabs = page->findChild<QTabWidget*>("tabWidget");
    const int lumoraIndex = tabs->indexOf(page->findChild<QWidget*>("tabLumora"));
    ASSERT_GE(lumoraIndex, 0);
    tabs->setCurrentIndex(lumoraIndex);
    auto* filter = page->findChild<QComboBox*>("comboBox_imageFilter");
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter->isVisible(); }, 30000));
    filter->showPopup();
    QAbstractItemView* list = filter->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 30000));
    // The enumerator is used as the row number, so the list's entries must stand in the order of
    // the enumeration. Reordering either one makes this click choose another filter, which the
    // check of the stored type then catches.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(devset::ImageFilteringSettings::eMedian, 0)).center());
    auto* kernel = page->findChild<QSpinBox*>("spinBox_smoothingFilterKernelSize");
    ASSERT_TRUE(QTest::qWaitFor([&] { return kernel->isVisible(); }, 30000));
    EXPECT_TRUE(apptest::focusForKeys(kernel));
    // The old value is selected so that typing replaces it. Without this the digit would be added
    // to the text: a 3 in the box would become 37 or 73.
    kernel->selectAll();
    EXPECT_TRUE(apptest::typeInto(kernel, "7"));
    // A reference into the project's own record, so it shows what the page stored and also
    // supplies the type and parameters of the comparison filter below. Both filters therefore work
    // with the same settings.
    const devset::ImageFilteringSettings& chosen = window->getProjectSettings()->record<devset::ImageFilteringSettings>();
    ASSERT_EQ(chosen.type, devset::ImageFilteringSettings::eMedian);
    ASSERT_EQ(chosen.median.kernelSize, 7u);
    QDir().mkpath(HALVORN_TEST_ARTEFACTS);
    EXPECT_TRUE(window->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/settings-image-filter-tab.png")));

    // A frame with structure a median of 7 changes.
    CTgtImg frame = ::lumora::testing::makeFrame(64, 100, 0, 1.0);
    for (std::uint32_t line = 0; line < 100; ++line)
        for (std::uint32_t beam = 0; beam < 64; ++beam)
            ::lumora::testing::pixel(frame, line, beam) = std::uint8_t((line * 37 + beam * 11) % 97 + (beam % 2) * 120);
    // Filled by the callback of a second filter that runs outside the model. The result is read
    // straight after post without a wait, so this filter has to deliver before post returns; the
    // size check fails if it hasn't.
    std::vector<std::uint8_t> expected;
    auto direct = tracking::makeImageFilter(
        chosen.type, [&expected](const CTgtImg& out, void*) { expected = out.m_pixels; }, true);
    direct->setParameters(chosen.median);
    direct->post(frame, nullptr);
    ASSERT_EQ(expected.size(), frame.m_pixels.size());
    // Guards the final comparison: if the median left this frame as it was, an unfiltered image
    // would pass there too.
    ASSERT_NE(expected, frame.m_pixels);

    // Read before the ping is sent, so that the wait below can't be satisfied by an image that was
    // there already. With the serial at 4, it waits for 5 or more.
    const std::uint64_t serial = model->imageSerial() + 1;
    VQF::GLogTargetImage record;
    console::pingRecordFromTargetImage(frame, record);
    node.onMessage(kNode, 32, sizeof record, reinterpret_cast<const char*>(&record));
    // Both conditions are needed: a new image must have arrived, and no frame may still be with
    // the image filter, so that the image compared next is a settled one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->imageSerial() >= serial && model->framesAtImageFilter() == 0; },
                                60000));
    // The model got the frame as a ping record and not as the image itself, so equality also
    // requires the pixels to come through that conversion unchanged.
    EXPECT_EQ(model->currentImage().m_pixels, expected);

    window->deviceController()->deviceList().OnRemoveAllDevices();
    gui::clearDeviceFamilies();
}

TEST_F(SettingsFromWindow, ImagesExtractionSwitchedOnInTheLogReplayGroupMakesTheSonarViewWriteItsFrames)
{
    gui::registerFrameworkFamilies();
    window->deviceController()->OnEnableLiveData(false);   // a log is replayed
    auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(window->deviceController()->addDevice(41, false));
    ASSERT_NE(model, nullptr);
    model->setDeviceID(301);
    constexpr rdx::UInt16 kNode = 8;
    gui::DeviceLumoraNode node(model, kNode);
    node.attach();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    AppSettingsWidget* page = openPage();
    ASSERT_NE(page, nullptr);
    AppSettingsWidget::FileDialogs dialogs;
    // Stands in for the folder dialog, which would otherwise wait for a user. Only the expected
    // title is answered with the temporary folder; any other gets an empty string, the same as a
    // cancelled dialog, and the folder check below would fail. It has to be installed before
    // Browse is clicked.
    dialogs.folder = [&folder](const QString& title, const QString&) {
        return title == QLatin1String("Folder to Store Extracted Images") ? folder.path() : QString();
    };
    page->setFileDialogs(dialogs);
    auto* tabs = page->findChild<QTabWidget*>("tabWidget");
    tabs->setCurrentIndex(tabs->indexOf(page->findChild<QWidget*>("tabLumora")));
    auto* extract = page->findChild<QCheckBox*>("checkBox_extractImages");
    ASSERT_NE(extract, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return extract->isVisible(); }, 30000)) << "the Log Replay group shows";
    QTest::mouseClick(extract, Qt::LeftButton, {}, QPoint(8, extract->height() / 2));
    auto* size = page->findChild<QSpinBox*>("spinBox_extractImageFrameSize");
    EXPECT_TRUE(apptest::focusForKeys(size));
    size->selectAll();
    EXPECT_TRUE(apptest::typeInto(size, "240"));
    auto* browse = page->findChild<QPushButton*>("pushButton_extractImagesFolderBrowse");
    QTest::mouseClick(browse, Qt::LeftButton, {}, browse->rect().center());
    const app::AppDisplaySettings& display = window->getProjectSettings()->display;
    // The three settings are checked in the project before any ping is sent, so a failure here
    // points to the page and a later one to the view.
    ASSERT_TRUE(display.extractImagesFromLog);
    ASSERT_EQ(display.extractImagesFrameSize, 240u);
    ASSERT_EQ(QString::fromStdString(display.extractImagesFolder), folder.path());
    QSignalSpy pageGone(page, &QObject::destroyed);
    // The page is closed before the replay, so the pictures are written from what the project and
    // the view hold, with no page left to help.
    QTest::mouseClick(settingsButton(), Qt::LeftButton, {}, settingsButton()->rect().center());
    ASSERT_TRUE(pageGone.count() == 1 || pageGone.wait(30000));

    // Replayed pings reach the sonar's view in the grid, which writes each one it renders.
    CTgtImg frame = ::lumora::testing::makeFrame(64, 100, 0, 1.0);
    for (std::uint32_t line = 0; line < 100; ++line)
        for (std::uint32_t beam = 0; beam < 64; ++beam)
            ::lumora::testing::pixel(frame, line, beam) = std::uint8_t(line < 50 ? 250 : 20);
    VQF::GLogTargetImage record;
    console::pingRecordFromTargetImage(frame, record);
    const QDir written(folder.path());
    // Each poll sends the ping again, so the view keeps getting frames to render. The wait is for
    // the second picture although the first is the one read: once image1.jpg exists, the view has
    // moved on from image0.jpg.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            node.onMessage(kNode, 32, sizeof record, reinterpret_cast<const char*>(&record));
            return written.exists(QStringLiteral("image1.jpg"));
        },
        60000))
        << "no picture written";
    const QImage picture(written.filePath(QStringLiteral("image0.jpg")));
    ASSERT_FALSE(picture.isNull());
    // Only the longer side is fixed, since the shorter one follows from the picture's shape: 240
    // by 150 would pass as well as 150 by 240.
    EXPECT_EQ(std::max(picture.width(), picture.height()), 240) << "the longer side is the frame size";
    EXPECT_TRUE(window->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/settings-extracted-images-view.png")));

    window->deviceController()->deviceList().OnRemoveAllDevices();
    gui::clearDeviceFamilies();
}

} // namespace

namespace {

TEST_F(SettingsFromWindow, WritingTargetsToTheDatabaseTurnedOnInThePageReachesTheSonarViewsTrackers)
{
    // The spy stores the signal's argument in a QVariant, from which value() takes it out again
    // below. The type is registered before the spy is made so that the argument can be recorded.
    qRegisterMetaType<tracking::TargetTrackingSettings>();
    auto project = window->getProjectSettings();
    ASSERT_TRUE(project);
    // Both values are put into the project before the page opens. Starting with writing off makes
    // the single click below a switch to on, and the source name lets the test see that the
    // connection settings travel along with the flag.
    project->record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.database.dsnName = "Targets";
    project->record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.writeToDatabase = false;
    QSignalSpy handed(window.get(), &MainWindow::setTargetTrackingSettings);
    AppSettingsWidget* page = openPage();
    ASSERT_NE(page, nullptr);
    auto* tabs = page->findChild<QTabWidget*>("tabWidget");
    tabs->setCurrentWidget(page->findChild<QWidget*>("tabLumora"));
    auto* write = page->findChild<QCheckBox*>("checkBox_writeToDatabase");
    ASSERT_NE(write, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return write->isVisible(); }, 30000));
    QTest::mouseClick(write, Qt::LeftButton, {}, QPoint(8, write->height() / 2));
    ASSERT_EQ(handed.count(), 1);
    // Two types with the same last name are in play: the project's record, in the settings
    // namespace, and this one, handed to the views. The name stored as dsnName in the first must
    // turn up under kDsnName in the second's databaseSettings.
    const auto settings = handed.front().front().value<tracking::TargetTrackingSettings>();
    EXPECT_TRUE(settings.writeToDatabase);
    EXPECT_EQ(settings.databaseSettings.value(QLatin1String(tracking::viewkeys::kDsnName)).toString(), "Targets");
    EXPECT_TRUE(project->record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.writeToDatabase);
}

// The latitude set from a GPS of the window's device list: with none listed,
// a project that asks for it opens with the box unticked and the latitude
// free; with "GPS - Ship" listed the page selects it again, ticking the box
// by hand takes the entry's name, "None" stores "None", and a fix of the
// chosen receiver moves the project's latitude and the box showing it.
TEST_F(SettingsFromWindow, TheLatitudeComesFromTheGpsChosenOnThePage)
{
    gui::registerFrameworkFamilies();
    app::EnvironmentSettings& environment = window->getProjectSettings()->environment;
    // The project is given its choice before any page or GPS exists, as if loaded from a file. The
    // first page must cope with a source that isn't listed, and must not write its unticked box
    // back to the project, or the second page would have nothing to restore.
    environment.onSetLatitudeSetFromGps(true);
    environment.onSetLatitudeGpsSource("Ship");

    AppSettingsWidget* page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(showTabOf(page, "tabEnvironment"));
    auto* fromGps = page->findChild<QCheckBox*>("checkBox_setLatitude");
    auto* latitude = page->findChild<QDoubleSpinBox*>("doubleSpinBox_Latitude");
    EXPECT_FALSE(fromGps->isChecked()) << "no GPS is listed";
    EXPECT_TRUE(latitude->isEnabled());
    EXPECT_TRUE(environment.latitudeSetFromGps) << "the project's choice is kept";
    ASSERT_TRUE(closePage(page));

    auto gps = std::dynamic_pointer_cast<gui::DeviceGps>(window->deviceController()->addDevice(gui::TypeGps, false));
    ASSERT_NE(gps, nullptr);
    // The label and the name differ on purpose: the list shows "GPS - Ship" while the project
    // stores "Ship". The checks below use the label for the combo box and the name for the
    // environment, so mixing them up fails.
    gps->setLabel(QStringLiteral("GPS - Ship"));
    gps->onSetGPSName(QStringLiteral("Ship"));
    page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(showTabOf(page, "tabEnvironment"));
    // The first page's widgets were destroyed with it, so every pointer is looked up again on the
    // new page.
    fromGps = page->findChild<QCheckBox*>("checkBox_setLatitude");
    latitude = page->findChild<QDoubleSpinBox*>("doubleSpinBox_Latitude");
    auto* sources = page->findChild<QComboBox*>("comboBox_GPS");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fromGps->isVisible(); }, 30000));
    EXPECT_TRUE(fromGps->isChecked());
    EXPECT_EQ(sources->currentText(), "GPS - Ship");
    EXPECT_TRUE(sources->isEnabled());
    EXPECT_FALSE(latitude->isEnabled());

    // Unticking stores "None" in the project, yet the list keeps its selection. That is why
    // ticking again brings back "Ship" without a new pick.
    clickBox(fromGps);
    EXPECT_FALSE(environment.latitudeSetFromGps);
    EXPECT_EQ(environment.latitudeGpsSource, "None");
    EXPECT_TRUE(sources->isHidden());
    EXPECT_TRUE(latitude->isEnabled());
    clickBox(fromGps);
    EXPECT_TRUE(environment.latitudeSetFromGps);
    EXPECT_EQ(environment.latitudeGpsSource, "Ship");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sources->isVisible(); }, 30000));
    // Entry 0 is "None". Here the source is cleared through the list while the box stays ticked, a
    // different way to the same stored value as unticking.
    ASSERT_TRUE(apptest::pickFromList(sources, 0));
    EXPECT_EQ(environment.latitudeGpsSource, "None");
    ASSERT_TRUE(apptest::pickFromList(sources, sources->findText(QStringLiteral("GPS - Ship"))));
    EXPECT_EQ(environment.latitudeGpsSource, "Ship");

    auto* gravity = page->findChild<QDoubleSpinBox*>("doubleSpinBox_Gravity");
    const double gravityBefore = gravity->value();
    VQF::GpsDataRecord fix;
    // 10.25 is exact in binary and has two decimals, so it can pass through the record, the
    // project and a spin box of at least two decimals without rounding. The checks follow the call
    // directly, so the fix must have been handled by the time it returns.
    fix.latitudeDeg = 10.25;
    fix.flags = VQF::GpsDataRecord::PositionValid;
    gps->processGenericData(&fix);
    EXPECT_DOUBLE_EQ(environment.latitude, 10.25);
    EXPECT_DOUBLE_EQ(latitude->value(), 10.25);
    EXPECT_DOUBLE_EQ(gravity->value(), gravityBefore) << "a latitude from elsewhere leaves the gravity";

    ASSERT_TRUE(closePage(page));
    window->deviceController()->deviceList().OnRemoveAllDevices();
    gui::clearDeviceFamilies();
}

// A cursor output running when the page opens (from a project's device list)
// shows there ticked with its port and rate, whatever the project's own
// record says.
TEST_F(SettingsFromWindow, ARunningCursorOutputShowsOnThePageWithItsPort)
{
    gui::registerFrameworkFamilies();
    rdx::CommPortMapping ports(2);
    ports[0].name = "/dev/ttyS0";
    ports[1].name = "/dev/ttyS3";
    // The ports are made known before the output is added on the second of them. Choosing the
    // second entry means that a page which merely showed the first port would fail.
    window->deviceController()->onUpdateComPortsOnDevices(ports);
    window->deviceController()->onAddGlobalDevice("/dev/ttyS3", 19200);
    const app::AppDisplaySettings& display = window->getProjectSettings()->display;
    ASSERT_FALSE(display.cursorReportingOn);
    AppSettingsWidget* page = openPage();
    ASSERT_NE(page, nullptr);
    auto* cursor = page->findChild<QGroupBox*>("groupBox_CursorReporting");
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->isChecked());
    // Nothing in the test writes these two values to the project's record, and the output was off
    // there. Opening the page must therefore also bring the record into line with the running
    // output.
    EXPECT_EQ(display.cursorOutputPort, "/dev/ttyS3");
    EXPECT_EQ(display.cursorOutputBaudRate, 19200);
    EXPECT_EQ(page->findChild<QComboBox*>("comboBox_ConnPort_Cursor")->currentText().toStdString(), "/dev/ttyS3");
    EXPECT_EQ(page->findChild<QComboBox*>("comboBox_ConnBaudRate_Cursor")->currentText().toStdString(), "19200");
    ASSERT_TRUE(closePage(page));
    window->deviceController()->deviceList().OnRemoveAllDevices();
    gui::clearDeviceFamilies();
}

// The coordinate form chosen on the Display tab is the form of the cursor
// output's records: grid, then latitude and longitude again, each record with
// the clicked point's geographic position in that form.
TEST_F(SettingsFromWindow, TheCoordinateFormChosenOnThePageIsTheCursorOutputsRecordForm)
{
    gui::registerFrameworkFamilies();
    AppSettingsWidget* page = openPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(showTabOf(page, "tabDisplay"));
    auto* cursor = page->findChild<QGroupBox*>("groupBox_CursorReporting");
    ASSERT_NE(cursor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cursor->isVisible(); }, 30000));
    ASSERT_FALSE(cursor->isChecked());
    clickCheckOf(cursor);
    ASSERT_TRUE(cursor->isChecked());
    // The device is looked up only after the group is ticked, since ticking it is what creates the
    // output. The cast also confirms that the device found is of the expected type.
    auto global = std::dynamic_pointer_cast<gui::DeviceGlobal>(window->deviceController()->findDevice(59, 1));
    ASSERT_TRUE(global) << "ticking the group starts the cursor output";
    std::vector<gui::GenericCursorRec> records;
    QObject::connect(global.get(), &gui::DeviceGlobal::sendCursorCoordinateOutput, window.get(),
                     [&records](gui::GenericCursorRec record) { records.push_back(record); });

    auto* form = page->findChild<QComboBox*>("comboBox_CoordinatesDisplay");
    ASSERT_NE(form, nullptr);
    struct Case {
        const char* entry;
        std::uint8_t latLongForm;
    };
    // The last entry returns to 0 after "Lat/Long" gave 1, so a form that stuck after the first
    // change would be caught.
    const Case cases[] = {{"UTM E/N", 0}, {"Lat/Long", 1}, {"Off", 0}};
    float east = 3;
    for (const Case& c : cases) {
        ASSERT_TRUE(apptest::pickFromList(form, form->findText(QString::fromLatin1(c.entry)))) << c.entry;
        // A click at another range and bearing each time, so that every one goes out, as a view sends it.
        east += 2;
        const std::size_t before = records.size();
        // The two points differ by 10 in both directions, and the record must carry the second
        // one. In the first round east is 5 and the position expected is 15, then 17 and 19, so a
        // record made from the wrong point or left over from an earlier round doesn't match.
        global->onSetCursorCoordinateOutput({}, QVector3D(east, 40, 0), QVector3D(east + 10, 50, 0));
        // The record is expected before the call returns, and exactly one of them; this also makes
        // sure that back() below is this round's record and not the previous one.
        ASSERT_EQ(records.size(), before + 1) << c.entry;
        const gui::GenericCursorRec& record = records.back();
        EXPECT_EQ(record.geoPresent, 1) << c.entry;
        EXPECT_EQ(record.latLongForm, c.latLongForm) << c.entry;
        // Each form's position carries the point; the other stays at zero.
        EXPECT_DOUBLE_EQ(c.latLongForm ? record.longitude : record.easting, east + 10) << c.entry;
        EXPECT_DOUBLE_EQ(c.latLongForm ? record.easting : record.longitude, 0.0) << c.entry;
    }

    ASSERT_TRUE(closePage(page));
    window->deviceController()->deviceList().OnRemoveAllDevices();
    gui::clearDeviceFamilies();
}

} // namespace

