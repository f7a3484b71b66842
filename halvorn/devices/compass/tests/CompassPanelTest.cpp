// The compass's settings panel under Xvfb, opened as the device manager opens
// it, driven by mouse clicks and keys, over the real back end to the attitude
// sensor simulator on a pseudo-terminal: the display type chosen reaches the
// model and its attitude view, the magnetic calibration runs from its buttons
// to the sensor and back (checked in the sensor's command log), failures give
// their boxes, and the zeroing and the bias estimation send their commands on
// the panel's timer; the sensor's raw samples draw the magnetic data graph;
// screenshots kept.
#include "CompassPathFixture.h"

#include "AhrsSim.h"

#include "application/testsupport/TypeInto.h"
#include "application/threading/DiskWork.h"
#include "console/DeviceController.h"
#include "console/devices/generic/GenericDevice.h"
#include "console/tests/ManualTime.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/tests/ManualTimers.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/compass/model/CompassFamily.h"
#include "devices/compass/panel/DeviceCompassProps.h"
#include "devices/compass/records/AhrsInfoLine.h"
#include "devices/compass/views/DeviceCompassWidget.h"
#include "opengl/graph/DeviceZephalNavDiagnosticsGraphRenderer.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QQuickWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace compasstest;

namespace {

constexpr std::uint8_t kCalibrationCodes[] = {27, 28, 29, 31, 51};
constexpr std::uint8_t kResetOrientation = 32;
constexpr std::uint8_t kUndoResetOrientation = 33;
constexpr std::uint8_t kSetNoRotation = 40;
constexpr std::uint8_t kResetHeading = 41;

struct Box {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

// Pixels in a part of the image (fractions of its size) that pass `test`.
template <typename Test>
int pixelsIn(const QImage& image, const QRectF& part, Test test)
{
    int count = 0;
    const int x0 = int(part.left() * image.width()), x1 = int(part.right() * image.width());
    const int y0 = int(part.top() * image.height()), y1 = int(part.bottom() * image.height());
    for (int y = y0; y < y1 && y < image.height(); ++y)
        for (int x = x0; x < x1 && x < image.width(); ++x)
            count += test(QColor(image.pixel(x, y)));
    return count;
}
bool isReddish(const QColor& c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 60; }
bool isMagenta(const QColor& c) { return c.red() > 200 && c.blue() > 200 && c.green() < 60; }
bool isGreenish(const QColor& c) { return c.green() > c.red() + 60 && c.green() > c.blue() + 60; }

class CompassPanelOnLine : public CompassPath {
protected:
    void SetUp() override
    {
        CompassPath::SetUp();
        sensor = std::make_unique<ahrssim::AhrsSim>(line.masterFd());
        registerCompassFamily();
        registerDeviceCompassPanel();
        addNode(backEndNode, node);
        onConsole([] {});
        if (!announceFirst)
            return;
        // The sensor tells what it is, then reports.
        sensor->sendInfo("Wrenlet", "SN77", "2.1.0", 511);
        ASSERT_TRUE(arrives([&] { return !compass->productInfo().isEmpty(); }));
        sensor->sendStatus(0x20007, {12.0, 1.0, 2.0});
        ASSERT_TRUE(arrives([&] { return !headings.empty(); }));
        ASSERT_TRUE(arrives([&] { return compass->getStatus().statusCode() == 0; }))
            << "status " << compass->getStatus().statusCode();
    }
    void TearDown() override
    {
        panel.reset();
        sensor.reset();
        CompassPath::TearDown();
    }

    void openPanel()
    {
        QWidget* made = createPropertiesPanel(compass, nullptr);
        panel.reset(dynamic_cast<DeviceCompassProps*>(made));
        ASSERT_NE(panel, nullptr);
        panel->setMessageBoxRunner([this](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                                          QMessageBox::StandardButtons) {
            boxes.push_back({icon, title, text});
            return QMessageBox::Ok;
        });
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get(), 10000));
    }

    template <typename T>
    T* child(const char* name)
    {
        T* found = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The panel enables its buttons from the sensor's status, which arrives
    // on its own time: a click waits for the button to be offered.
    void click(const char* name)
    {
        auto* button = child<QAbstractButton>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(arrives([&] { return button->isVisible() && button->isEnabled(); })) << name << " never offered";
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void showPage(const char* title)
    {
        auto* tabs = child<QTabWidget>("tabWidget");
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QLatin1String(title)) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                ASSERT_EQ(tabs->currentIndex(), i);
                return;
            }
        FAIL() << "no page " << title;
    }
    // The calibration's commands the sensor took, in order.
    std::vector<int> calibrationCommands() const
    {
        std::vector<int> codes;
        const std::vector<ahrssim::Command> all = sensor->commands();
        for (std::size_t i = commandsFrom; i < all.size(); ++i)
            for (const std::uint8_t code : kCalibrationCodes)
                if (all[i].type == code)
                    codes.push_back(code);
        return codes;
    }
    std::vector<ahrssim::Command> commandsOf(std::uint8_t code) const
    {
        std::vector<ahrssim::Command> found;
        for (const ahrssim::Command& c : sensor->commands())
            if (c.type == code)
                found.push_back(c);
        return found;
    }
    // The sensor turned once round in the level plane, one calibration sample every `stepDeg`.
    void turnSensorLevel(double stepDeg)
    {
        for (double a = 0.0; a < 360.0; a += stepDeg) {
            const double half = a * M_PI / 360.0;
            sensor->sendCalibrationTurn({std::cos(half), 0.0, 0.0, std::sin(half)});
        }
    }
    // From measurement mode to a running 2-D calibration.
    void startCalibration2D()
    {
        showPage("AHRS");
        click("pushButton_MagneticCalibration");
        ASSERT_TRUE(compass->configuration().magneticCalibrationMode);
        ASSERT_TRUE(child<QGroupBox>("groupBox_MagneticCalibration")->isVisible());
        auto* mode = child<QComboBox>("comboBox_calMode");
        if (mode->currentIndex() != 0) {
            ASSERT_TRUE(apptest::pressKey(mode, Qt::Key_Up));
        }
        ASSERT_EQ(mode->currentText(), "2D Calibration");
        ASSERT_FALSE(compass->settings().calibrationMode3D);
        sensor->answerCalibration(failure);
        click("pushButton_StartCalibration");
        ASSERT_TRUE(arrives([&] { return child<QPushButton>("pushButton_StartCalibration")->text() == "Abort Calibration"; }));
        ASSERT_TRUE(arrives([&] { return calibrationCommands() == std::vector<int>{51, 29}; }));
        EXPECT_FALSE(child<QPushButton>("pushButton_StopCalibration")->isEnabled());
    }
    void saveScreenshot(const char* name)
    {
        QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
        panel->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + QLatin1String(name));
    }

    std::unique_ptr<ahrssim::AhrsSim> sensor;
    std::unique_ptr<DeviceCompassProps> panel;
    std::vector<Box> boxes;
    std::uint32_t failure = 0;
    // Commands before this one in the sensor's log belong to an earlier run.
    std::size_t commandsFrom = 0;
    bool announceFirst = true;
};

class CompassPanelBeforeInfo : public CompassPanelOnLine {
protected:
    CompassPanelBeforeInfo() { announceFirst = false; }
};

TEST(CompassPanelLines, TheInformationLinesFieldsAndTheRawLinesShownForm)
{
    struct Case {
        const char* line;
        bool parsed;
        const char* name;
        unsigned selfTest;
    };
    for (const Case c : {Case{"ahrs_info,Wrenlet,SN1,2.0,511", true, "Wrenlet", 511},
                         Case{"ahrs_info,W,S,F,7", true, "W", 7},
                         Case{"ahrs_info,W,S,F,x", true, "W", 0},
                         Case{"ahrs_info,W,S,F,70000", true, "W", 0},
                         Case{"ahrs_info,,,,", true, "", 0},
                         Case{"ahrs_info,W,S,F", false, "", 0}}) {
        SCOPED_TRACE(c.line);
        const auto info = parseAhrsInfo(QString::fromLatin1(c.line));
        ASSERT_EQ(info.has_value(), c.parsed);
        if (!info)
            continue;
        EXPECT_EQ(info->sensorName, c.name);
        EXPECT_EQ(info->selfTest, c.selfTest);
    }
    EXPECT_EQ(rawLineForDisplay(QStringLiteral("$HEHDT,1.0,T*00\r\n")), "$HEHDT,1.0,T*00");
    EXPECT_EQ(rawLineForDisplay(QString()), QString());
    EXPECT_EQ(rawLineForDisplay(QStringLiteral("a\tb\rc\n")), "abc");
    EXPECT_EQ(rawLineForDisplay(QString::fromUtf8("heading 12\u00b0")), "< Non-ASCII input string received >");
}

TEST_F(CompassPanelBeforeInfo, TheFirstInformationLineAddsTheAhrsPageAndLightsTheSelfTestLamps)
{
    openPanel();
    auto* tabs = child<QTabWidget>("tabWidget");
    ASSERT_EQ(tabs->count(), 3) << "no AHRS page for a plain compass";
    EXPECT_EQ(tabs->indexOf(child<QWidget>("tabAHRS")), -1);
    sensor->sendInfo("Wrenlet", "SN1", "1.0", 7);
    ASSERT_TRUE(arrives([&] { return tabs->count() == 4; }));
    EXPECT_EQ(tabs->tabText(2), "AHRS");
    EXPECT_EQ(child<QGroupBox>("groupBox_Info")->title(), "Sensor Info <Wrenlet>");
    for (const char* lamp : {"widget_AccelX", "widget_AccelY", "widget_AccelZ"})
        EXPECT_EQ(child<widgets::ColourButton>(lamp)->colour(), QColor(0, 143, 0)) << lamp;
    for (const char* lamp : {"widget_GyroX", "widget_GyroZ", "widget_MagX", "widget_MagZ"})
        EXPECT_EQ(child<widgets::ColourButton>(lamp)->colour(), QColor(143, 0, 0)) << lamp;
}

// An MTData2 sensor's binary message, through the back end, shows the AHRS
// output box, the message's line as non-ASCII input and its attitude.
// Closing the panel asks "Stop current calibration?" only while the sensor is
// in calibration mode: with none running there is nothing to stop.
TEST_F(CompassPanelOnLine, ClosingAsksToStopOnlyARunningCalibration)
{
    openPanel();
    QMessageBox::StandardButton answer = QMessageBox::No;
    panel->setMessageBoxRunner([&](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                                   QMessageBox::StandardButtons) {
        boxes.push_back({icon, title, text});
        return answer;
    });
    EXPECT_TRUE(panel->close());
    EXPECT_TRUE(boxes.empty()) << "no calibration, no question";

    panel->show();
    Processor::CompassConfig calibrating = compass->configuration();
    calibrating.magneticCalibrationMode = true;
    compass->onConfigureCompass(calibrating);
    EXPECT_FALSE(panel->close()) << "declined, the panel stays";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Close Confirmation");
    EXPECT_EQ(boxes[0].text, "Stop current calibration?");
    answer = QMessageBox::Yes;
    EXPECT_TRUE(panel->close());
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(CompassPanelOnLine, AnMtData2SensorsMessageShowsTheAhrsOutputAndItsAttitude)
{
    compass->onSetHeadingMessageType(Processor::HeadingMsgMtData2);
    compass->onSetAttitudeMessageType(12);
    onConsole([] {});
    openPanel();
    auto* output = child<QGroupBox>("groupBox_AHRSOutput");
    ASSERT_TRUE(output->isHidden()) << "hidden in measurement mode outside engineering";
    const std::size_t before = headings.size();
    sensor->sendAttitude(ahrssim::MakerForm::MtData2, {123.5, 2.25, -7.5});
    ASSERT_TRUE(arrives([&] { return headings.size() > before && !output->isHidden(); }));
    EXPECT_NEAR(child<QDoubleSpinBox>("doubleSpinBox_Heading")->value(), 123.5, 0.05);
    EXPECT_NEAR(child<QDoubleSpinBox>("doubleSpinBox_Pitch")->value(), 2.25, 0.05);
    EXPECT_NEAR(child<QDoubleSpinBox>("doubleSpinBox_Roll")->value(), -7.5, 0.05);
    EXPECT_TRUE(child<QPlainTextEdit>("plainTextEdit_RawCompass")->toPlainText().contains(
        "< Non-ASCII input string received >"));
}

TEST_F(CompassPanelOnLine, ShowsTheSensorsInformationAndPassesTheChosenDisplayTypeToTheModelAndItsView)
{
    openPanel();
    auto* tabs = child<QTabWidget>("tabWidget");
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(1), "AHRS") << "an AHRS keeps its page";
    EXPECT_EQ(child<QGroupBox>("groupBox_Info")->title(), "Sensor Info <Wrenlet>");
    EXPECT_EQ(child<QLineEdit>("lineEdit_SerialNumber")->text(), "SN77");
    EXPECT_EQ(child<QLineEdit>("lineEdit_FirmwareRev")->text(), "2.1.0");
    for (const char* lamp : {"widget_MagX", "widget_GyroY", "widget_AccelZ"})
        EXPECT_EQ(child<widgets::ColourButton>(lamp)->colour(), QColor(0, 143, 0)) << lamp;
    sensor->sendStatus(0x10007, {33.5, 4.0, -3.0});
    ASSERT_TRUE(arrives([&] { return child<QDoubleSpinBox>("doubleSpinBox_Heading")->value() == 33.5; }));
    EXPECT_EQ(child<QLabel>("label_MagQuality")->text(), "Clipped");
    EXPECT_EQ(child<QLabel>("label_GyroQuality")->text(), "Okay");
    EXPECT_EQ(child<QLabel>("label_AHRSFilter")->text(), "Invalid");
    showPage("AHRS");
    saveScreenshot("compass-panel-measurement-3d.png");
    // The sensor lit from above casts its shadow on the ground straight below it.
    const QImage frame = child<QOpenGLWidget>("openGLWidget")->grabFramebuffer();
    ASSERT_FALSE(frame.isNull());
    const auto lightness = [&](double x, double y) {
        return QColor(frame.pixel(int(x * frame.width()), int(y * frame.height()))).lightness();
    };
    const int shadow = lightness(0.5, 0.8);
    const int litGround = lightness(0.05, 0.95);
    EXPECT_GT(litGround, 40) << "the ground is lit";
    EXPECT_LT(shadow * 2, litGround) << "shadow " << shadow << ", lit ground " << litGround;
    // The ground carries its texture: the rose's red north mark lies on it below the sensor.
    EXPECT_GT(pixelsIn(frame, QRectF(0.0, 0.9, 1.0, 0.1), isReddish), 50) << "the ground's texture is drawn";

    // The compass's attitude view follows the type the user picks.
    compass::registerDeviceCompassWidget();
    std::unique_ptr<QWidget> made;
    {
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver's one-time set-up of offscreen rendering.
        __lsan::ScopedDisabler untracked;
#endif
        made.reset(createDeviceWidget(kCompassType, nullptr));
        if (auto* v = dynamic_cast<compass::DeviceCompassWidget*>(made.get()))
            v->addDevice(compass);
    }
    auto* view = dynamic_cast<compass::DeviceCompassWidget*>(made.get());
    ASSERT_NE(view, nullptr);
    showPage("General");
    auto* type = child<QComboBox>("comboBox_displayType");
    ASSERT_EQ(type->currentIndex(), 0);
    ASSERT_TRUE(apptest::pressKey(type, Qt::Key_Down));
    EXPECT_EQ(type->currentText(), "Spirit Level");
    EXPECT_EQ(compass->settings().displayType, 1);
    EXPECT_TRUE(view->quickWidget()->source().toString().endsWith("spiritlevel.qml"))
        << view->quickWidget()->source().toString().toStdString();
    saveScreenshot("compass-panel-general.png");
}

// The sensor asked for raw data sends its samples; with "Plot Mag Data" the
// diagnostics page shows them: X (red) high, Y (green) low.
TEST_F(CompassPanelOnLine, TheSensorsRawSamplesDrawTheMagneticDataGraph)
{
    ASSERT_TRUE(arrives([&] { return sensor->rawDataOn(); })) << "the AHRS was asked for raw data";
    openPanel();
    auto* renderer = panel->magneticGraph();
    ASSERT_NE(renderer, nullptr);
    int second = 0;
    renderer->setClock([&] { return QTime(10, 0, 0).addSecs(second++); });
    showPage("Diagnostics");
    auto* groupBox = child<QGroupBox>("groupBox_AHRSInertialData");
    EXPECT_FALSE(groupBox->isVisible());
    QTest::mouseClick(child<QCheckBox>("PlotMagCheckBox"), Qt::LeftButton);
    ASSERT_TRUE(groupBox->isVisible());
    auto* view = child<QOpenGLWidget>("openGLWidget_Graph");
    const QImage empty = view->grabFramebuffer();
    ASSERT_FALSE(empty.isNull());
    const QRectF upper(0.0, 0.1, 0.9, 0.35), lower(0.0, 0.55, 0.9, 0.35);
    EXPECT_EQ(pixelsIn(empty, upper, isReddish), 0);
    EXPECT_EQ(pixelsIn(empty, lower, isGreenish), 0);

    constexpr std::size_t kSamples = 40;
    for (std::size_t i = 0; i < kSamples; ++i) {
        ahrssim::RawSample sample;
        sample.magnetic = {1.0, -1.0, 0.0};
        sensor->sendRawSample(sample);
    }
    ASSERT_TRUE(arrives([&] { return renderer->graph().samples().size() == kSamples; }));
    EXPECT_FLOAT_EQ(renderer->graph().samples().front().x, 1.0f);
    QImage drawn;
    ASSERT_TRUE(arrives([&] {
        drawn = view->grabFramebuffer();
        return pixelsIn(drawn, upper, isReddish) > 50;
    })) << "the X line drawn high";
    EXPECT_GT(pixelsIn(drawn, lower, isGreenish), 50) << "the Y line drawn low";
    EXPECT_EQ(pixelsIn(drawn, lower, isReddish), 0);
    // The view's own frame: a grab of the whole panel composes the GL view's alpha as well.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    drawn.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/compass-magnetic-graph.png"));

    // The time list over the graph sets its window through the model.
    ASSERT_TRUE(apptest::pressKey(child<QComboBox>("comboBox"), Qt::Key_Down));
    EXPECT_FLOAT_EQ(renderer->graph().timeWindowMs(), 300000.0f);
}

TEST_F(CompassPanelOnLine, A2DCalibrationRunsFromTheButtonsToTheSensorAndEndsWithTheSuccessBox)
{
    openPanel();
    ASSERT_NO_FATAL_FAILURE(startCalibration2D());
    auto* stop = child<QPushButton>("pushButton_StopCalibration");
    // Each progress value with whether Stop is offered after the panel took it.
    std::vector<std::pair<int, bool>> seen;
    QObject::connect(compass.get(), &DeviceCompass::showCalibrationProgress,
                     [&](int value) { seen.emplace_back(value, stop->isEnabled()); });
    turnSensorLevel(5.0);
    ASSERT_TRUE(arrives([&] { return stop->isEnabled(); }));
    // Stop is offered by the first update after the bar has shown 80 % of the ring.
    std::size_t first = 0;
    while (first < seen.size() && !seen[first].second)
        ++first;
    ASSERT_GE(first, 1u);
    ASSERT_LT(first, seen.size());
    EXPECT_GE(seen[first - 1].first, 80);
    for (std::size_t i = 0; i + 1 < first; ++i)
        EXPECT_LT(seen[i].first, 80) << i;
    saveScreenshot("compass-panel-calibration-2d.png");
    // The crosshair of the calibration view, in magenta, stays in front of the ring.
    const QImage calibrationFrame = child<QOpenGLWidget>("openGLWidget")->grabFramebuffer();
    ASSERT_FALSE(calibrationFrame.isNull());
    EXPECT_GT(pixelsIn(calibrationFrame, QRectF(0.0, 0.0, 1.0, 1.0), isMagenta), 20) << "the crosshair is drawn";

    click("pushButton_StopCalibration");
    ASSERT_TRUE(arrives([&] { return !boxes.empty(); }));
    EXPECT_EQ(boxes[0].title, "Successful Calibration");
    EXPECT_EQ(boxes[0].text, "Results of successful calibration have been written to device.");
    EXPECT_FALSE(compass->configuration().magneticCalibrationMode) << "back in measurement mode";
    ASSERT_TRUE(arrives([&] { return calibrationCommands().size() >= 5; }));
    EXPECT_EQ(calibrationCommands(), (std::vector<int>{51, 29, 27, 31, 28}));
    EXPECT_EQ(child<QPushButton>("pushButton_MagneticCalibration")->text(), "Go to Magnetic Calibration mode");
}

TEST_F(CompassPanelOnLine, ACalibrationFailureTheSensorReportsGivesItsBoxAndLeavesCalibrationMode)
{
    struct Case {
        std::uint32_t state;
        const char* text;
    };
    const Case cases[] = {{0x200, "Sensor not found"},
                          {0x400, "Failed to create calibration log data"},
                          {0x800, "Failed to process calibration data"},
                          {0x1000, "Failed to write calibration data on the target device"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        failure = c.state;
        boxes.clear();
        commandsFrom = sensor->commands().size();
        openPanel();
        ASSERT_NO_FATAL_FAILURE(startCalibration2D());
        turnSensorLevel(5.0);
        ASSERT_TRUE(arrives([&] { return child<QPushButton>("pushButton_StopCalibration")->isEnabled(); }));
        click("pushButton_StopCalibration");
        ASSERT_TRUE(arrives([&] { return !boxes.empty(); }));
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].title, "Calibration Failed");
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_FALSE(compass->configuration().magneticCalibrationMode);
        EXPECT_TRUE(child<QGroupBox>("groupBox_MagneticCalibration")->isHidden());
        EXPECT_EQ(child<QPushButton>("pushButton_StartCalibration")->text(), "Start Calibration");
        EXPECT_TRUE(commandsOf(31).empty()) << "no results written after a failure";
        panel.reset();
        // The next run starts from a sensor in measurement mode.
        sensor->sendStatus(0x20007, {12.0, 1.0, 2.0});
        ASSERT_TRUE(arrives([&] { return compass->getStatus().statusCode() == 0; }));
    }
}

// A directly connected AHRS acknowledging calibration mode has its port
// closed and, 1.2 s later on the panel's timer (not a sleep of the GUI
// thread), looked for again on the chosen port: the back end opens the line
// again and the sensor, asked what it is, answers; back in measurement mode,
// which it reports over that line, the model's port is set again.
TEST_F(CompassPanelOnLine, CalibrationModeAcknowledgedClosesThePortAndLooksForTheSensorAfterTheWait)
{
    devicestest::ManualTimers timers;
    const std::string port = compass->settings().port;
    compass->onPortsUpdated({QString::fromStdString(port)});
    // The port's number, as the window's device controller finds it in the list the back end reports.
    compass->setPortNumberLookup([](const std::string& name) -> unsigned {
        for (const rdx::CommPortEntry& entry : console::DeviceController::instance().portList())
            if (entry.name == name)
                return static_cast<unsigned>(entry.portNumber);
        return 0u;
    });
    openPanel();
    ASSERT_EQ(child<QComboBox>("comboBox_ConnPort")->currentText().toStdString(), port);
    showPage("AHRS");
    // A report now, as the sensor sends them all the time: on a busy machine
    // the one of the set-up can be older than the status's 5 s.
    sensor->sendStatus(0x20007, {12.0, 1.0, 2.0});
    click("pushButton_MagneticCalibration");
    QSignalSpy scans(compass.get(), &DeviceCompass::scanForAHRSDevice);
    sensor->sendStatus(0x10);
    ASSERT_TRUE(arrives([&] { return compass->settings().port == "<None>"; }));
    const auto backEnd =
        std::dynamic_pointer_cast<console::GenericDevice>(console::DeviceController::instance().nodeTable().at(backEndNode));
    ASSERT_TRUE(backEnd);
    // This fixture runs no back-end worker: its cycle is run here, as the worker runs it.
    ASSERT_TRUE(arrives([&] {
        backEnd->process();
        return !backEnd->ports().at(0).connection;
    })) << "the line closed";
    timers.advance(1199);
    EXPECT_EQ(scans.count(), 0);
    QSignalSpy lines(compass.get(), &DeviceGeneric::processAsciiString);
    const std::size_t queries = commandsOf(19).size();
    timers.advance(1);
    ASSERT_EQ(scans.count(), 1);
    EXPECT_EQ(scans.at(0).at(1).toInt(), compass->settings().baudRate);
    EXPECT_EQ(scans.at(0).at(0).toUInt(), static_cast<unsigned>(kLinePort));
    ASSERT_TRUE(arrives([&] { return commandsOf(19).size() == queries + 1; })) << "asked over the line opened again";
    ASSERT_TRUE(arrives([&] { return lines.count() > 0; }));
    EXPECT_TRUE(lines.last().at(0).toString().startsWith("ahrs_info,Wrenlet")) << "its answer";

    // The sensor found again reports measurement mode over that line.
    click("pushButton_MagneticCalibration");
    sensor->sendStatus(0x20);
    ASSERT_TRUE(arrives([&] { return compass->settings().port == port; })) << "the port set again";
}

// The panel looking for the sensor again after calibration mode was
// acknowledged, on its timers and the back end's time, both moved by the test.
class CompassPanelRescan : public CompassPanelOnLine {
protected:
    // The port's number, as the window's device controller finds it in the list the back end reports.
    void lookUpPortsInTheBackEndsList()
    {
        compass->setPortNumberLookup([](const std::string& name) -> unsigned {
            for (const rdx::CommPortEntry& entry : console::DeviceController::instance().portList())
                if (entry.name == name)
                    return static_cast<unsigned>(entry.portNumber);
            return 0u;
        });
    }
    // Calibration mode asked for and acknowledged: the model closes its line
    // for the calibration, and the back end's device (whose cycle this fixture
    // runs here, as the worker runs it) closes the port.
    void acknowledgeCalibrationMode()
    {
        const std::string port = compass->settings().port;
        compass->onPortsUpdated({QString::fromStdString(port)});
        openPanel();
        showPage("AHRS");
        sensor->sendStatus(0x20007, {12.0, 1.0, 2.0});
        click("pushButton_MagneticCalibration");
        sensor->sendStatus(0x10);
        ASSERT_TRUE(arrives([&] { return compass->settings().port == "<None>"; }));
        backEnd = std::dynamic_pointer_cast<console::GenericDevice>(
            console::DeviceController::instance().nodeTable().at(backEndNode));
        ASSERT_TRUE(backEnd);
        ASSERT_TRUE(arrives([&] {
            backEnd->process();
            return !backEnd->ports().at(0).connection;
        })) << "the line closed";
    }
    void expectSensorNotFound()
    {
        ASSERT_TRUE(arrives([&] { return !boxes.empty(); }));
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].title, "Calibration Failed");
        EXPECT_EQ(boxes[0].text, "Sensor not found");
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_FALSE(compass->configuration().magneticCalibrationMode);
        EXPECT_TRUE(child<QGroupBox>("groupBox_MagneticCalibration")->isHidden());
        EXPECT_EQ(child<QPushButton>("pushButton_MagneticCalibration")->text(), "Go to Magnetic Calibration mode");
        EXPECT_TRUE(commandsOf(51).empty()) << "no calibration started";
    }

    void TearDown() override
    {
        backEnd.reset();
        CompassPanelOnLine::TearDown();
    }

    std::shared_ptr<console::GenericDevice> backEnd;
};

// A sensor that stays silent when it is looked for again: the back end, on
// its own time moved here, waits its whole limit for an answer on the line it
// opened again, then reports the sensor not found; the panel shows the
// failure and leaves calibration mode.
TEST_F(CompassPanelRescan, ASensorSilentWhenLookedForAgainGivesSensorNotFound)
{
    devicestest::ManualTimers timers;
    consoletest::ManualTime backEndTime;
    lookUpPortsInTheBackEndsList();
    ASSERT_NO_FATAL_FAILURE(acknowledgeCalibrationMode());
    sensor->setSilent(true);
    const std::size_t queries = commandsOf(19).size();
    timers.advance(1200);
    ASSERT_TRUE(arrives([&] { return commandsOf(19).size() == queries + 1; })) << "asked over the line opened again";
    ASSERT_NE(backEnd->ports().at(0).connection, nullptr);
    ASSERT_TRUE(backEnd->awaitingScanAnswer());
    backEndTime.advance(console::ScanAnswerWatch::kAnswerLimit - std::chrono::milliseconds(1));
    backEnd->process();
    EXPECT_TRUE(backEnd->awaitingScanAnswer()) << "still waiting just before the limit";
    backEndTime.advance(std::chrono::milliseconds(1));
    backEnd->process();
    ASSERT_NO_FATAL_FAILURE(expectSensorNotFound());
}

// A port the window's port table does not know is sent as port 0, which the
// back end cannot open: the sensor is reported not found at once.
TEST_F(CompassPanelRescan, APortTheTableDoesNotKnowGivesSensorNotFound)
{
    devicestest::ManualTimers timers;
    compass->setPortNumberLookup([](const std::string&) { return 0u; });
    ASSERT_NO_FATAL_FAILURE(acknowledgeCalibrationMode());
    const std::size_t queries = commandsOf(19).size();
    timers.advance(1200);
    // The scan reaches the back end on its console thread; the report goes out on the device's next cycle.
    ASSERT_TRUE(arrives([&] {
        backEnd->process();
        return !boxes.empty();
    }));
    ASSERT_NO_FATAL_FAILURE(expectSensorNotFound());
    EXPECT_EQ(commandsOf(19).size(), queries) << "nothing asked";
    EXPECT_EQ(backEnd->ports().at(0).connection, nullptr) << "no line opened";
}

TEST_F(CompassPanelOnLine, ZeroInclinationSendsTheResetAndTheStoredOneTwoSecondsLater)
{
    devicestest::ManualTimers timers;
    openPanel();
    showPage("AHRS");
    click("pushButton_ZeroMode");
    ASSERT_TRUE(child<QGroupBox>("groupBox_Zero")->isVisible());
    click("pushButton_ApplyZero");
    EXPECT_TRUE(compass->configuration().resetOrientation);
    EXPECT_FALSE(child<QPushButton>("pushButton_ApplyZero")->isEnabled());
    ASSERT_TRUE(arrives([&] { return commandsOf(kResetOrientation).size() == 1; }));
    EXPECT_EQ(commandsOf(kResetOrientation)[0].payload, (v4peer::Bytes{0})) << "not stored";
    timers.advance(1999);
    onConsole([] {});
    QCoreApplication::processEvents();
    EXPECT_EQ(commandsOf(kResetOrientation).size(), 1u);
    timers.advance(1);
    ASSERT_TRUE(arrives([&] { return commandsOf(kResetOrientation).size() == 2; }));
    EXPECT_EQ(commandsOf(kResetOrientation)[1].payload, (v4peer::Bytes{1})) << "stored";
    EXPECT_FALSE(panel->timerActive());
}

// In the engineering program Zero Heading is offered; an orientation zero
// asked for during a heading zero's delay still gets its stored reset.
TEST_F(CompassPanelOnLine, ZeroHeadingThenZeroInclinationKeepBothStoredResets)
{
    const devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    devicestest::ManualTimers timers;
    openPanel();
    showPage("AHRS");
    click("pushButton_ZeroMode");
    click("pushButton_ZeroHeading");
    ASSERT_TRUE(arrives([&] { return commandsOf(kResetHeading).size() == 1; }));
    timers.advance(1000);
    click("pushButton_ApplyZero");
    ASSERT_TRUE(arrives([&] { return commandsOf(kResetOrientation).size() == 1; }));
    EXPECT_TRUE(compass->configuration().resetHeading);
    EXPECT_TRUE(compass->configuration().resetOrientation);
    timers.advance(2000);
    ASSERT_TRUE(arrives([&] { return commandsOf(kResetHeading).size() == 2; }));
    EXPECT_EQ(commandsOf(kResetHeading)[1].payload, (v4peer::Bytes{1})) << "the stored heading reset";
    onConsole([] {});
    QCoreApplication::processEvents();
    EXPECT_EQ(commandsOf(kResetOrientation).size(), 1u) << "one stored reset a run of the delay";
    timers.advance(2000);
    ASSERT_TRUE(arrives([&] { return commandsOf(kResetOrientation).size() == 2; }));
    EXPECT_EQ(commandsOf(kResetOrientation)[1].payload, (v4peer::Bytes{1})) << "the stored orientation reset";
    EXPECT_FALSE(panel->timerActive());

    // Reset gives both zeros back and undoes the sensor's.
    click("pushButton_UndoZero");
    ASSERT_TRUE(arrives([&] { return commandsOf(kUndoResetOrientation).size() == 1; }));
    EXPECT_FALSE(compass->configuration().resetHeading);
    EXPECT_FALSE(compass->configuration().resetOrientation);
    EXPECT_TRUE(child<QPushButton>("pushButton_ApplyZero")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("pushButton_ZeroHeading")->isEnabled());
}

TEST_F(CompassPanelOnLine, BiasEstimationEndsSilentlyAfterTenStillTicksAndWarnsWithoutFreshRecords)
{
    devicestest::ManualTimers timers;
    // Attitude worked out by the sensor itself: the bias estimation is offered.
    compass->onSetAHRSCalculateFromRaw(false);
    openPanel();
    showPage("AHRS");
    click("pushButton_ZeroMode");
    auto* start = child<QPushButton>("pushButton_NoRotation");
    auto* heading = child<QDoubleSpinBox>("doubleSpinBox_Heading");
    for (const bool recordsStop : {false, true}) {
        SCOPED_TRACE(recordsStop ? "records stop" : "still sensor");
        boxes.clear();
        // The reference: the record shown when the estimation starts.
        sensor->sendStatus(0x20007, {12.0, 1.0, 2.0});
        ASSERT_TRUE(arrives([&] { return heading->value() == 12.0; }));
        click("pushButton_NoRotation");
        ASSERT_TRUE(start->isChecked());
        ASSERT_TRUE(arrives([&] { return !commandsOf(kSetNoRotation).empty(); }));
        const int ticks = recordsStop ? 4 : 10;
        for (int tick = 0; tick < ticks; ++tick) {
            const double value = 12.0 + 0.1 * (tick + 1);
            if (!recordsStop || tick < 3) {
                sensor->sendStatus(0x20007, {value, 1.0, 2.0});
                ASSERT_TRUE(arrives([&] { return std::abs(heading->value() - value) < 1e-9; }));
            }
            timers.advance(1000);
            if (recordsStop && tick < 3) {
                ASSERT_TRUE(boxes.empty()) << "a fresh record a tick";
            }
        }
        EXPECT_FALSE(start->isChecked());
        EXPECT_TRUE(child<QProgressBar>("progressBar_NoRotation")->isHidden());
        if (recordsStop) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Sensor motion warning!");
        } else {
            EXPECT_TRUE(boxes.empty()) << "ten still ticks end without a message";
        }
        EXPECT_FALSE(panel->timerActive());
    }
}

// The Export button of the magnetic graph over a live AHRS: the real file
// dialog's choice is written only under a ".csv" name; any other name writes
// nothing, leaves a file of that name as it was, and the panel says why.
TEST_F(CompassPanelOnLine, AnExportToANameWithoutTheCsvEndingWritesNothingAndSaysWhy)
{
    ASSERT_TRUE(arrives([&] { return sensor->rawDataOn(); })) << "the AHRS was asked for raw data";
    openPanel();
    showPage("Diagnostics");
    QTest::mouseClick(child<QCheckBox>("PlotMagCheckBox"), Qt::LeftButton);
    for (int i = 0; i < 5; ++i) {
        ahrssim::RawSample sample;
        sample.magnetic = {1.0, -1.0, 0.5};
        sensor->sendRawSample(sample);
    }
    ASSERT_TRUE(arrives([&] { return compass->rawHistory().entries().size() == 5u; }));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        QFile notes(folder.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("field notes\n");
    }
    struct Case {
        const char* name;
        const char* before;   // what the file holds afterwards when nothing is written; nullptr: no file
        bool written;
    } cases[] = {{"notes.txt", "field notes\n", false}, {"samples", nullptr, false}, {"samples.csv", nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        // The file dialog answered as a user does: the name chosen, then its accept button clicked.
        bool answered = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Over a file that exists the dialog asks first whether to replace it: the user says Yes.
            auto* replace = qobject_cast<QMessageBox*>(modal);
            if (replace && qobject_cast<QFileDialog*>(replace->parentWidget()) && replace->button(QMessageBox::Yes)) {
                QTest::mouseClick(replace->button(QMessageBox::Yes), Qt::LeftButton);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog || !dialog->isVisible() || answered)
                return;
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QAbstractButton* accept = nullptr;
            for (QAbstractButton* button : buttons ? buttons->buttons() : QList<QAbstractButton*>())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    accept = button;
            if (!accept)
                return;
            // The kept dialog may still bring back the last question's name
            // as it takes in its folder: chosen again at the next poll until
            // the name holds.
            dialog->selectFile(path);
            // While its name field has the focus the dialog leaves the field's
            // text as it is, the last question's name in it: typed over then,
            // as a user does.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name && dialog->selectedFiles().value(0) != path)
                name->setText(path);
            if (dialog->selectedFiles().value(0) != path)
                return;
            answered = true;
            // Clicked once this poll has returned, so that the poll sees the question the click may bring.
            QTimer::singleShot(0, accept, [accept, dialog, path, &answered] {
                if (dialog->selectedFiles().value(0) != path) {
                    answered = false;   // taken back since: chosen again
                    return;
                }
                QTest::mouseClick(accept, Qt::LeftButton);
            });
        });
        poll.start(20);
        click("pushButton_ExportAHRS");
        ASSERT_TRUE(arrives([&] { return answered; })) << "the file dialog asked for a name";
        // The accept button is clicked on a later turn of the loop: the export
        // is asked for once the dialog has gone.
        ASSERT_TRUE(arrives([&] { return !qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }))
            << "the file dialog closed";
        poll.stop();
        app::diskwork::finish();
        QCoreApplication::processEvents();
        QFile file(path);
        if (c.written) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().startsWith("Time,MagX,MagY,MagZ,MagNorm"));
            EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
            continue;
        }
        if (c.before) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray(c.before)) << "a file of another kind keeps what it held";
        } else {
            EXPECT_FALSE(file.exists());
        }
        ASSERT_EQ(boxes.size(), 1u) << "the panel says why nothing was written";
        EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes[0].title, "Not Exported");
        EXPECT_EQ(boxes[0].text.toStdString(),
                  QStringLiteral("The AHRS samples were not written to \"%1\": the name of a CSV export "
                                 "must end in \".csv\".")
                      .arg(path)
                      .toStdString());
    }
}

} // namespace
