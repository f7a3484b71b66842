// The compass's attitude view under Xvfb: what it writes into each of its four
// scenes (limited and, on the spirit levels, negated pitch and roll for the
// bubble while their text lines read as the readouts), its
// readout texts and sizes per display type, and a heading sent by the attitude
// sensor simulator over the real back end shown in the view; screenshots kept.
#include "CompassPathFixture.h"

#include "AhrsSim.h"

#include "framework/base/DeviceFactory.h"
#include "devices/compass/model/CompassFamily.h"
#include "devices/compass/views/DeviceCompassWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace compasstest;

namespace {

// The first scene sets up the GL driver's offscreen rendering once, whose
// one-time blocks are the driver's, not the view's.
void warmUpQuick()
{
    // Set before the work below, so a warm-up whose window never gets exposed is not tried again
    // by the next test.
    static bool done = false;
    if (done)
        return;
    done = true;
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer ignores what this thread allocates while this object lives, which is until the
    // function returns, so the rendering below is covered as well.
    __lsan::ScopedDisabler untracked;
#endif
    compass::DeviceCompassWidget view;
    view.show();
    // The grab renders a frame, which is what brings the one-time set-up about; without an exposed
    // window it is skipped.
    if (QTest::qWaitForWindowExposed(&view))
        view.quickWidget()->grabFramebuffer();
}

QString edit(const compass::DeviceCompassWidget& view, const char* name)
{
    auto* line = view.findChild<QLineEdit*>(QString::fromLatin1(name));
    return line ? line->text() : QStringLiteral("<none>");
}

// Gives -999.0 when the scene has no root object, as after a failed load. A root without the named
// property gives 0.0, because an invalid QVariant converts to 0. None of the values expected
// through this helper is 0, so neither case can pass by chance.
double scene(const compass::DeviceCompassWidget& view, const char* name)
{
    QQuickItem* root = view.quickWidget()->rootObject();
    return root ? root->property(name).toDouble() : -999.0;
}

// Finds a text item inside the scene by its objectName, so the names asked for here must match
// those set in the QML.
QString sceneLine(const compass::DeviceCompassWidget& view, const char* name)
{
    QQuickItem* root = view.quickWidget()->rootObject();
    QObject* line = root ? root->findChild<QObject*>(QString::fromLatin1(name)) : nullptr;
    return line ? line->property("text").toString() : QStringLiteral("<none>");
}

// With the default flags the view takes heading, pitch and roll from the record; pass single flags
// to test a partial one.
Compass attitude(double heading, double pitch, double roll, std::uint32_t flags = 0x7)
{
    Compass r;
    r.heading = heading;
    r.pitch = pitch;
    r.roll = roll;
    r.statusFlags = flags;
    return r;
}

const QString kDeg = QString(QChar(0x00B0));

// One display type with an attitude and what the view must make of it: scenePitch and sceneRoll
// are the values after limiting and, on types 1 and 3, the change of sign.
struct SceneCase {
    int displayType;
    double pitch, roll;
    double scenePitch, sceneRoll;
    QSize size;
    bool pitchReadoutShown;
};

class CompassSceneValues : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override { warmUpQuick(); }
};

TEST_P(CompassSceneValues, PitchAndRollAreLimitedAndTheSpiritLevelsNegateThem)
{
    const SceneCase c = GetParam();
    compass::DeviceCompassWidget view;
    // The spy is attached after construction, so the constructor's own switch to type 0 is not
    // counted. The single signal expected below holds for type 0 too, as the view emits even when
    // the size stays the same.
    QSignalSpy sizes(&view, &views::ViewWidget::sizeChanged);
    view.onSetDisplayType(c.displayType);
    ASSERT_EQ(sizes.count(), 1);
    EXPECT_EQ(sizes.last().at(0).toSize(), c.size);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10000));
    EXPECT_EQ(view.size(), c.size);
    ASSERT_NE(view.quickWidget()->rootObject(), nullptr) << view.quickWidget()->source().toString().toStdString();
    // Indexed by display type, so a case must use 0 to 3. The scene keeps its own size, which may
    // differ from the view's: type 1 is 270 by 250 inside a view of 270 by 230, type 2 is 180 by
    // 154 inside 160 by 146.
    const QSize sceneSizes[] = {QSize(270, 230), QSize(270, 250), QSize(180, 154), QSize(160, 146)};
    EXPECT_EQ(view.quickWidget()->rootObject()->size().toSize(), sceneSizes[c.displayType])
        << "the scene's own size";

    view.onProcessCompassRec(attitude(12.34, c.pitch, c.roll));
    EXPECT_DOUBLE_EQ(scene(view, "pitchVal"), c.scenePitch);
    EXPECT_DOUBLE_EQ(scene(view, "rollVal"), c.sceneRoll);
    EXPECT_DOUBLE_EQ(scene(view, "hdgVal"), 12.34);
    EXPECT_EQ(edit(view, "lineEdit_Pitch"), QString::number(c.pitch, 'f', 1) + kDeg) << "the readout is not limited";
    EXPECT_EQ(edit(view, "lineEdit_Roll"), QString::number(c.roll, 'f', 1) + kDeg);
    // The pitch readout is hidden for two different reasons: types 1 and 3 show the scene page
    // alone, while type 2 stacks all pages but shortens the row to the heading.
    EXPECT_EQ(view.findChild<QLineEdit*>(QStringLiteral("lineEdit_Pitch"))->isVisibleTo(&view), c.pitchReadoutShown);
    if (c.displayType == 1 || c.displayType == 3) {
        // The bubble runs against the attitude; the level's lines read as the panel's readouts do.
        EXPECT_EQ(sceneLine(view, "line_p"), "p: " + QString::number(c.pitch, 'f', 1) + kDeg);
        EXPECT_EQ(sceneLine(view, "line_r"), "r: " + QString::number(c.roll, 'f', 1) + kDeg);
        EXPECT_EQ(sceneLine(view, "line_h"), "h: 12.3" + kDeg);
    }
    // QPixmap::save does not create directories, so the path has to exist first.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    // The name holds the display type only, so where a type has two cases the later picture
    // replaces the earlier one.
    view.grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/compass-view-%1.png").arg(c.displayType));
}

// Types 0 and 1 get one attitude beyond both limits and one within them: pitch 70 becomes 50 on
// the horizon and -50 on the level, while -20 passes as -20 and 20.
INSTANTIATE_TEST_SUITE_P(
    DisplayTypes, CompassSceneValues,
    ::testing::Values(SceneCase{0, 70.0, -75.0, 50.0, -60.0, QSize(270, 230), true},
                      SceneCase{0, -20.0, 10.0, -20.0, 10.0, QSize(270, 230), true},
                      SceneCase{1, 70.0, -75.0, -50.0, 60.0, QSize(270, 230), false},
                      SceneCase{1, -20.0, 10.0, 20.0, -10.0, QSize(270, 230), false},
                      SceneCase{2, -55.0, 61.0, -50.0, 60.0, QSize(160, 146), false},
                      SceneCase{3, -55.0, 61.0, 50.0, -60.0, QSize(160, 146), false}),
    [](const ::testing::TestParamInfo<SceneCase>& info) {
        // Types repeat and gtest needs unique names, so the case index is appended, as in Type1_2
        // and Type1_3.
        return "Type" + std::to_string(info.param.displayType) + "_" + std::to_string(info.index);
    });

struct HeadingCase {
    double heading, offset;
    const char* text;
};

class CompassHeadingText : public ::testing::TestWithParam<HeadingCase> {
protected:
    void SetUp() override { warmUpQuick(); }
};

// The readout adds the offset before rounding: 350.0 + 9.97 = 359.97 rounds to 360.0 and reads
// 0.0, whereas 359.94 rounds down to 359.9 and stays.
TEST_P(CompassHeadingText, TheHeadingReadsWithOneDecimalAndAFullTurnAsNorth)
{
    const HeadingCase c = GetParam();
    compass::DeviceCompassWidget view;
    Compass r = attitude(c.heading, 0, 0, Compass::HeadingValid);
    r.headingOffset = c.offset;
    view.onProcessCompassRec(r);
    EXPECT_EQ(edit(view, "lineEdit_Heading"), QString::fromLatin1(c.text) + kDeg);
    EXPECT_DOUBLE_EQ(scene(view, "hdgVal"), c.heading) << "the scene turns by the heading alone";
}

INSTANTIATE_TEST_SUITE_P(Readout, CompassHeadingText,
                         ::testing::Values(HeadingCase{359.96, 0.0, "0.0"}, HeadingCase{359.94, 0.0, "359.9"},
                                           HeadingCase{350.0, 9.97, "0.0"}, HeadingCase{10.0, 5.25, "15.3"}),
                         [](const ::testing::TestParamInfo<HeadingCase>& info) {
                             return "Case" + std::to_string(info.index);
                         });

TEST(CompassView, ARecordUpdatesOnlyTheValuesItCarriesAndTheSmallHorizonRestoresTheFullRow)
{
    warmUpQuick();
    compass::DeviceCompassWidget view;
    view.onProcessCompassRec(attitude(100.0, 5.0, 6.0));
    // Only the pitch flag is set, so heading 200 and roll 8 must be ignored and the first record's
    // 100 and 6 must remain.
    view.onProcessCompassRec(attitude(200.0, -7.0, 8.0, Compass::PitchValid));
    EXPECT_EQ(edit(view, "lineEdit_Heading"), "100.0" + kDeg);
    EXPECT_EQ(edit(view, "lineEdit_Pitch"), "-7.0" + kDeg);
    EXPECT_EQ(edit(view, "lineEdit_Roll"), "6.0" + kDeg);
    EXPECT_DOUBLE_EQ(scene(view, "hdgVal"), 100.0);

    QSignalSpy sizes(&view, &views::ViewWidget::sizeChanged);
    view.onSetDisplayType(2);
    EXPECT_EQ(view.size(), QSize(160, 146));
    // isVisibleTo asks whether the label would show if the view were shown, so the test works
    // without showing the window.
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("label_Pitch"))->isVisibleTo(&view));
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("label_Heading2"))->isVisibleTo(&view));
    view.onSetDisplayType(0);
    EXPECT_EQ(view.size(), QSize(270, 230));
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("label_Pitch"))->isVisibleTo(&view));
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("label_Heading2"))->isVisibleTo(&view));
    EXPECT_EQ(sizes.count(), 2);
    // 7 lies past the last display type, so no further size signal may come.
    view.onSetDisplayType(7);
    EXPECT_EQ(sizes.count(), 2) << "an unknown type changes nothing";
}

TEST(CompassView, MadeByItsLayoutNameAndAsTheDefaultViewOfBothCompassKinds)
{
    warmUpQuick();
    // Both registrations have to precede the lookups below, which find the widget by layout name
    // and by device type.
    registerCompassFamily();
    compass::registerDeviceCompassWidget();
    std::unique_ptr<QWidget> named(createViewWidget(QStringLiteral("compass_widget"), nullptr));
    EXPECT_NE(dynamic_cast<compass::DeviceCompassWidget*>(named.get()), nullptr);
    for (const int type : {kCompassType, DeviceAuxCompass::kTypeId}) {
        SCOPED_TRACE(type);
        std::unique_ptr<QWidget> made(createDeviceWidget(type, nullptr));
        auto* view = dynamic_cast<compass::DeviceCompassWidget*>(made.get());
        ASSERT_NE(view, nullptr);
        std::shared_ptr<DeviceCompass> device;
        if (type == kCompassType)
            device = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(type));
        else
            device = std::make_shared<DeviceAuxCompass>(DeviceCatalogue().findType(type));
        // Set before the device is added, so the view can learn of it only from the device's
        // settings, not from the change signal.
        device->onSetDisplayType(2);
        view->addDevice(device);
        EXPECT_EQ(view->size(), QSize(160, 146)) << "the device's display type";
        emit device->processCompassRec(attitude(42.0, 0, 0, Compass::HeadingValid));
        EXPECT_EQ(edit(*view, "lineEdit_Heading"), "42.0" + kDeg);
    }
}

// A view whose compass was removed shows the compass added next, and the
// first compass's readings and going no longer reach it.
TEST(CompassView, ACompassAddedAfterARemovalIsTheOneShown)
{
    warmUpQuick();
    auto first = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(kCompassType));
    auto second = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(kCompassType));
    auto view = std::make_unique<compass::DeviceCompassWidget>();
    view->addDevice(first);
    view->removeDevice(first);
    // Removal has to free the view's single place, otherwise the second compass would be refused
    // here.
    ASSERT_TRUE(view->acceptsDevice(second));
    view->addDevice(second);
    EXPECT_EQ(view->devices().size(), 1);
    emit second->processCompassRec(attitude(42.0, 0, 0, Compass::HeadingValid));
    // Sent after the second compass's record on purpose: a connection left over from the first
    // would overwrite 42.0 with 99.0.
    emit first->processCompassRec(attitude(99.0, 0, 0, Compass::HeadingValid));
    EXPECT_EQ(edit(*view, "lineEdit_Heading"), "42.0" + kDeg) << "the removed compass's heading is shown";
    QPointer<compass::DeviceCompassWidget> alive(view.get());
    emit first->deviceRemoved();
    // deleteLater only posts an event, so it is delivered here; without this the view would still
    // be alive whatever the removal had left connected.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive.isNull()) << "the removed compass's going took the view";
    // If the view has already been deleted, the unique_ptr must let go of it, or it would be
    // deleted a second time.
    if (alive.isNull())
        view.release();
}

class CompassViewOnLine : public CompassPath {
protected:
    void SetUp() override
    {
        warmUpQuick();
        CompassPath::SetUp();
        // The simulator writes to the line's master descriptor, so the base set-up has to come
        // first; TearDown goes the opposite way and ends the simulator before the line.
        sensor = std::make_unique<ahrssim::AhrsSim>(line.masterFd());
    }
    void TearDown() override
    {
        sensor.reset();
        CompassPath::TearDown();
    }
    std::unique_ptr<ahrssim::AhrsSim> sensor;
};

TEST_F(CompassViewOnLine, TheSensorsHeadingIsShownInTheViewOfItsCompass)
{
    addNode(backEndNode, node);
    onConsole([] {});
    // Held by a QPointer and not a unique_ptr because the view deletes itself when its device is
    // removed; the pointer then turns null, which the end of the test waits for.
    QPointer<compass::DeviceCompassWidget> view = new compass::DeviceCompassWidget;
    ASSERT_TRUE(view->acceptsDevice(compass));
    view->addDevice(compass);
    EXPECT_FALSE(view->acceptsDevice(compass)) << "one compass a view";
    auto aux = std::make_shared<DeviceAuxCompass>(DeviceCatalogue().findType(DeviceAuxCompass::kTypeId));
    // Asked of a fresh, empty view, so the refusal comes from the device's type and not from a
    // place already taken.
    EXPECT_FALSE(compass::DeviceCompassWidget().acceptsDevice(aux)) << "an auxiliary compass is bound by its default view";
    boost::property_tree::ptree layout;
    view->saveSettings(layout);
    EXPECT_EQ(layout.get<std::string>("type"), "compass_widget");
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view, 10000));

    sensor->sendHeading(ahrssim::Sentence::Hdt, 271.5);
    // The sentence travels through the back end before it reaches the view, so the readout is
    // polled instead of being checked at once.
    ASSERT_TRUE(arrives([&] { return edit(*view, "lineEdit_Heading") == "271.5" + kDeg; }))
        << edit(*view, "lineEdit_Heading").toStdString();
    EXPECT_DOUBLE_EQ(scene(*view, "hdgVal"), 271.5);
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    view->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/compass-view-from-sensor.png"));

    // The display type follows the model; removing the device deletes the view.
    compass->onSetDisplayType(1);
    // The ending tells the two levels apart, as the small one's file is spiritlevel_Small.qml.
    EXPECT_TRUE(view->quickWidget()->source().toString().endsWith("spiritlevel.qml"));
    emit compass->deviceRemoved();
    ASSERT_TRUE(arrives([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view.isNull();
    }));
}

} // namespace
