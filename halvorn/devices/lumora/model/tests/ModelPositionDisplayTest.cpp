// The model's mounting position, display switches and keyed properties:
// what each stores, announces and keeps across a project's save and load.

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"

#include "application/widgets/DynamicRange.h"

#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace gui;

namespace {

std::shared_ptr<DeviceLumora> sonar(int type = 41)
{
    auto m = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type));
    m->setDeviceID(12);
    return m;
}

} // namespace

TEST(LumoraModelDisplay, DisplayChangesStoreOnceAndRedraw)
{
    // A row pairs a setter with the getter that must show its value, so a new display switch needs
    // only a new row. The value set must differ from the default, or the first change would
    // announce nothing.
    struct Case {
        const char* name;
        std::function<void(DeviceLumora&)> change;
        std::function<bool(const DeviceLumora&)> stored;
    };
    const std::vector<Case> cases = {
        {"dual display", [](DeviceLumora& m) { m.changeDualDisplay(true); },
         [](const DeviceLumora& m) { return m.dualDisplay(); }},
        {"invert x", [](DeviceLumora& m) { m.changeInvertX(true); },
         [](const DeviceLumora& m) { return m.drawInvertX(); }},
        {"blend distance", [](DeviceLumora& m) { m.changeCombinedDistance(12.5); },
         [](const DeviceLumora& m) { return m.combinedDistance() == 12.5; }},
        {"height scale", [](DeviceLumora& m) { m.changeZScale(0.25f); },
         [](const DeviceLumora& m) { return m.zScale() == 0.25f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = sonar();
        // The spies are attached after the model is built and given its id, so signals from that
        // set-up are not counted.
        QSignalSpy updated(m.get(), &DeviceBase::updated);
        QSignalSpy dual(m.get(), &DeviceLumora::dualDisplayUpdated);
        c.change(*m);
        EXPECT_TRUE(c.stored(*m));
        EXPECT_EQ(updated.count(), 1);
        // The name is turned into a std::string because comparing two const char pointers would
        // compare addresses, not text.
        EXPECT_EQ(dual.count(), std::string(c.name) == "dual display" ? 1 : 0);
        // The spy is not cleared in between, so a count still at 1 means that the second call sent
        // nothing.
        c.change(*m);
        EXPECT_EQ(updated.count(), 1) << "the same value again changes nothing";
    }
}

// A property arrives as a number and a QVariant. Each row names the signal that must follow and
// the first argument it must carry.
TEST(LumoraModelDisplay, KeyedPropertiesReachTheirOperations)
{
    struct Case {
        const char* name;
        int key;
        QVariant value;
        // Spies on the one signal the key must produce; checks its argument.
        std::function<QSignalSpy*(DeviceLumora&)> spy;
        // This is what the signal carries, not always what was set: key 98 is set to true but must
        // send button number 2, and key 70 must send its own number through propertyChanged.
        QVariant expected;
    };
    const std::vector<Case> cases = {
        {"freeze", 91, true, [](DeviceLumora& m) { return new QSignalSpy(&m, &DeviceLumora::setFreezeDisplay); }, true},
        {"diver button 1", 97, true, [](DeviceLumora& m) { return new QSignalSpy(&m, &DeviceLumora::diverButtonPressed); }, 1},
        {"diver button 2", 98, true, [](DeviceLumora& m) { return new QSignalSpy(&m, &DeviceLumora::diverButtonPressed); }, 2},
        {"diver button 3", 99, true, [](DeviceLumora& m) { return new QSignalSpy(&m, &DeviceLumora::diverButtonPressed); }, 3},
        {"diver target", 17, true, [](DeviceLumora& m) { return new QSignalSpy(&m, &DeviceLumora::diverTargetEnabled); }, true},
        {"database display", 70, true, [](DeviceLumora& m) { return new QSignalSpy(&m, &DeviceBase::propertyChanged); }, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = sonar();
        // The row hands over a heap object, which is owned from here on. It is declared after the
        // model and so goes away before it.
        std::unique_ptr<QSignalSpy> spy(c.spy(*m));
        m->onSetProperty(c.key, c.value);
        // The assertion stops the test on a missing signal, because at(0) on an empty spy would be
        // out of range.
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(spy->at(0).at(0), c.expected);
    }
    auto m = sonar();
    m->onSetProperty(91, true);
    m->onSetProperty(70, true);
    EXPECT_EQ(m->onGetProperty(91), QVariant(true));
    EXPECT_EQ(m->onGetProperty(70), QVariant(true));
    // Key 83 reports an inverted mounting. It is false here because nothing has inverted this
    // model, and the mounting test below sees it turn true.
    EXPECT_EQ(m->onGetProperty(83), QVariant(false));
    std::vector<std::string> palettes;
    QObject::connect(m.get(), &DeviceLumora::diverPaletteSend, [&](std::string name) { palettes.push_back(name); });
    // Key 29 works as a trigger and needs no value. Comparing the whole vector also proves that
    // one name was sent and no more.
    m->onSetProperty(29, QVariant());
    EXPECT_EQ(palettes, std::vector<std::string>({"Spectrum"}));
}

TEST(LumoraModelPosition, MountingFollowsThePositionAndAnnouncesOnlyChanges)
{
    auto m = sonar();
    QSignalSpy modes(m.get(), &DeviceLumora::setMountingMode);
    QSignalSpy updated(m.get(), &DeviceBase::updated);
    // The change is made on the position object, not on the model, so this also tests that the
    // model listens to it.
    m->devicePosition().OnSetMountingMode(DevicePosition::MountingInverted);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(m->onGetProperty(83), QVariant(true));
    EXPECT_TRUE(m->geometryChanged());

    // A heading change redraws and turns the transform, without announcing the mode again.
    m->devicePosition().OnSetHeading(90.0);
    EXPECT_EQ(modes.count(), 1);
    // One redraw comes from the mounting change and one from the heading change.
    EXPECT_EQ(updated.count(), 2);
    // A heading of 90 turns the forward direction +y onto +x, that is, clockwise seen from above
    // +z. The mounting is still inverted at this point.
    const QVector3D ahead = m->sonarTransform().map(QVector3D(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(ahead.x(), 1.0f, 1e-6);
    EXPECT_NEAR(ahead.y(), 0.0f, 1e-6);
}

TEST(LumoraModelPosition, SnapMountingAngleWithinTolerance)
{
    // The target follows from the two flags: 90 for vertical and upward, -90 for vertical and
    // downward, and 0 when not vertical, where upward makes no difference. A heading of 89.0 is
    // 1.0 away from 90, outside the tolerance, and so is moved.
    struct Case {
        double heading;
        bool vertical;
        bool upward;
        double expected;
    };
    const Case cases[] = {
        {89.8, true, true, 89.8},   // 0.2 is within 0.27
        {89.0, true, true, 90.0},  {0.0, true, false, -90.0},
        {45.0, false, true, 0.0},  {0.0, false, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        auto m = sonar();
        m->devicePosition().OnSetHeading(c.heading);
        // The spies come after OnSetHeading, whose own signals would otherwise be counted against
        // the snap.
        QSignalSpy updated(m.get(), &DeviceBase::updated);
        QSignalSpy moved(&m->devicePosition(), &DevicePosition::DevicePositionChanged);
        m->snapMountingAngle(c.vertical, c.upward);
        EXPECT_DOUBLE_EQ(m->devicePosition().heading(), c.expected);
        // A snap changes the heading silently, while the same change through OnSetHeading redraws.
        // Code that relies on these signals will not notice a snap.
        EXPECT_EQ(updated.count(), 0);
        EXPECT_EQ(moved.count(), 0);
    }
}

TEST(LumoraModelPosition, ProjectKeepsPositionDisplaySwitchesAndName)
{
    auto saved = sonar();
    saved->devicePosition().OnSetMountingMode(DevicePosition::MountingInverted);
    saved->devicePosition().OnSetHeading(30.0);
    saved->devicePosition().OnSetPosition(QVector3D(1.0f, 2.0f, 3.0f));
    saved->onSetShowFreezeButton(true);
    saved->onSetShowDepthTextOnly(true);
    saved->onSetLumoraName(QStringLiteral("Port head"));
    saved->dynamicRange().setContrast(3);
    boost::property_tree::ptree tree;
    saved->saveSettings(tree);

    // The tree is loaded into a second model, so the values found there cannot be left over from
    // the first.
    auto loaded = sonar();
    // The spy is in place before the load because the restored mounting is announced while
    // loading.
    QSignalSpy modes(loaded.get(), &DeviceLumora::setMountingMode);
    loaded->loadSettings(tree);
    EXPECT_EQ(loaded->devicePosition().mountingMode(), DevicePosition::MountingInverted);
    EXPECT_DOUBLE_EQ(loaded->devicePosition().heading(), 30.0);
    EXPECT_EQ(loaded->devicePosition().position(), QVector3D(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(loaded->showFreezeButton());
    EXPECT_TRUE(loaded->depthAsTextOnly());
    EXPECT_EQ(loaded->lumoraName(), "Port head");
    EXPECT_EQ(loaded->dynamicRange().contrast(), 3);
    // Heading and position are restored too, but the mounting mode may be announced only once.
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).toInt(), 1);
    // The transform must be rebuilt from the loaded values. Restoring the numbers without
    // recomputing it would pass the checks above and fail here.
    EXPECT_EQ(loaded->sonarTransform(), saved->sonarTransform());
}

TEST(LumoraModelPosition, EnvironmentalSpeedOfSoundOnlyInEnvironmentMode)
{
    auto m = sonar(11);
    // In mode 0 a reading from the environment must be ignored, while in mode 3, set below, the
    // same reading is taken over.
    m->setSosMode(0);
    QSignalSpy fixed(m.get(), &DeviceLumora::sosFixedChanged);
    m->onEnvironmentalSosChanged(1490.0);
    EXPECT_EQ(fixed.count(), 0);
    m->setSosMode(3);
    // Changing the mode may send this signal by itself, so the count starts again before the
    // reading arrives.
    fixed.clear();
    m->onEnvironmentalSosChanged(1490.0);
    ASSERT_EQ(fixed.count(), 1);
    EXPECT_FLOAT_EQ(m->sosInUse(), 1490.0f);
}

TEST(LumoraModelConnection, TransmitOverrideOffClearsTheOutOfWaterAlert)
{
    auto m = sonar();
    constexpr int kTransmittingOutOfWater = 12;
    // The alert is raised directly, without touching the override. The call below therefore asks
    // for the state already in force, and an early return for an unchanged value, as the display
    // setters show, would leave the alert standing.
    m->getStatus().alerts().onAddAlert(kTransmittingOutOfWater);
    // Already off: the alert still goes.
    m->changeTransmitOverride(false);
    EXPECT_FALSE(m->getStatus().alerts().hasAlert(kTransmittingOutOfWater));
}
