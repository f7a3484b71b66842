// The keyed properties of the imaging-sonar head model: what each key reads,
// what a change stores, and what it announces to its node and its views.
#include "devices/standin/LumoraStandIns.h"

#include "devices/base/DeviceCatalogue.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

namespace gui {
namespace {

// Builds a head straight from its catalogue record, with no node attached, so the spies below see
// the model's own signals.
std::shared_ptr<LumoraHeadStandIn> head(int type)
{
    return std::make_shared<LumoraHeadStandIn>(DeviceCatalogue().findType(type));
}

TEST(LumoraHeadProperties, AnswerTheSettingsAndLimitsOfTheirType)
{
    struct Case {
        int type;
        double maximum;
        int gain;
    };
    // Key 3 reads the range limit, 5 the gain and 2 the range. Types 56 and 65 start at a gain of
    // 50, the others at 70, as the constructor sets them. Type 18 is not in the list
    // registerLumoraStandIns() registers, but a head can still be built from its record.
    for (const Case& c : {Case{41, 150.0, 70}, Case{15, 50.0, 70}, Case{65, 75.0, 50}, Case{56, 50.0, 50},
                          Case{18, 120.0, 70}}) {
        const auto sonar = head(c.type);
        EXPECT_DOUBLE_EQ(sonar->onGetProperty(3).toDouble(), c.maximum) << c.type;
        EXPECT_EQ(sonar->onGetProperty(5).toInt(), c.gain) << c.type;
        EXPECT_DOUBLE_EQ(sonar->onGetProperty(2).toDouble(), 20.0) << c.type;
        EXPECT_DOUBLE_EQ(sonar->onGetProperty(4).toDouble(), 1.0) << c.type;   // not minified
        EXPECT_FALSE(sonar->onGetProperty(85).isValid()) << c.type;             // reported, never read
    }
}

TEST(LumoraHeadProperties, RangeChangesAreLimitedAndAnnounced)
{
    const auto sonar = head(15);   // at most 50 m outside engineering mode
    QSignalSpy toNode(sonar.get(), &LumoraHeadStandIn::rangeChanged);
    QSignalSpy toViews(sonar.get(), &DeviceBase::propertyChanged);
    struct Case {
        double asked;
        double stored;
        bool announced;
    };
    // The cases run in order on one head, so each starts from the range the last one left. The
    // second 35 is silent because it is already stored, 80 is cut to 50, and -5, 0 and NaN leave
    // that 50 in place.
    const Case cases[] = {
        {35.0, 35.0, true},   {35.0, 35.0, false}, {80.0, 50.0, true}, {-5.0, 50.0, false},
        {0.0, 50.0, false},   {std::numeric_limits<double>::quiet_NaN(), 50.0, false},
        {0.5, 0.5, true},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the counts below belong to this change alone.
        toNode.clear();
        toViews.clear();
        sonar->onSetProperty(2, c.asked);
        EXPECT_DOUBLE_EQ(sonar->range(), c.stored) << c.asked;
        // Asserted rather than expected, because first() below needs a recorded signal.
        ASSERT_EQ(toNode.count(), c.announced ? 1 : 0) << c.asked;
        ASSERT_EQ(toViews.count(), c.announced ? 1 : 0) << c.asked;
        if (c.announced) {
            EXPECT_DOUBLE_EQ(toNode.first().first().toDouble(), c.stored);
            EXPECT_EQ(toViews.first().first().toInt(), 2);
        }
    }
}

TEST(LumoraHeadProperties, AReplayedHeadTellsItsViewsItsRangeWhenAskedForTheSame)
{
    const auto sonar = head(41);
    sonar->setReplayMode(true);
    QSignalSpy toViews(sonar.get(), &DeviceBase::propertyChanged);
    // 20 is the range a new head starts with, so nothing changes here, yet in replay mode the
    // views are still told.
    sonar->changeRange(20.0);
    ASSERT_EQ(toViews.count(), 1);
    EXPECT_EQ(toViews.first().at(0).toInt(), 2);
    EXPECT_DOUBLE_EQ(toViews.first().at(1).toDouble(), 20.0);
}

TEST(LumoraHeadProperties, GainIsStoredInWholePercent)
{
    const auto sonar = head(41);
    QSignalSpy toNode(sonar.get(), &LumoraHeadStandIn::gainChanged);
    // The fraction is dropped, not rounded: 45.7 becomes 45, and the node is told the stored
    // value.
    sonar->onSetProperty(5, 45.7);
    EXPECT_EQ(sonar->gain(), 45);
    ASSERT_EQ(toNode.count(), 1);
    EXPECT_EQ(toNode.first().first().toInt(), 45);
    sonar->onSetProperty(5, 45.0);   // the stored value
    // Neither this nor the repeated 45 is announced, so the count stays at the one signal from the
    // first change.
    sonar->onSetProperty(5, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(toNode.count(), 1);
    sonar->onSetProperty(5, -3.0);   // nothing outside 16 bits reaches the record
    EXPECT_EQ(sonar->gain(), 0);
    // Limited to 65535, the largest value the 16-bit gain can hold, just as -3 became 0 above.
    sonar->onSetProperty(5, 1e9);
    EXPECT_EQ(sonar->gain(), 65535);
}

TEST(LumoraHeadProperties, PaletteDisplayGainAndKeyStepsGoToTheViews)
{
    const auto sonar = head(41);
    QSignalSpy toViews(sonar.get(), &DeviceBase::propertyChanged);
    QSignalSpy updated(sonar.get(), &DeviceBase::updated);
    sonar->onSetProperty(28, QString("Fire 1"));
    sonar->onSetProperty(28, QString("Fire 1"));
    sonar->onSetProperty(6, 55.0);
    sonar->onSetProperty(6, 55.0);
    sonar->onSetProperty(50, 3);
    sonar->onSetProperty(53, 1);
    sonar->onSetProperty(54, 1);   // not one of these
    // Seven calls give four announcements: the repeated palette and the repeated 55 are silent,
    // and key 54 is not passed on. Keys 50 and 53 go to the views with their values unchanged.
    ASSERT_EQ(toViews.count(), 4);
    EXPECT_EQ(toViews.at(0), (QList<QVariant>{28, QString("Fire 1")}));
    EXPECT_EQ(toViews.at(1), (QList<QVariant>{6, 55.0}));
    EXPECT_EQ(toViews.at(2), (QList<QVariant>{50, 3}));
    EXPECT_EQ(toViews.at(3), (QList<QVariant>{53, 1}));
    EXPECT_EQ(updated.count(), 2);
    EXPECT_EQ(sonar->onGetProperty(28).toString(), "Fire 1");
}

} // namespace
} // namespace gui
