// The system-globals node: clamping, gravity, barometric correction, timed
// values, change lists, the globals message on its channel and the load of
// its settings.
#include "framework/ConExchange.h"
#include "settings/ConGlobals.h"
#include "settings/RegistryCtrl.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zephalnav;

namespace {
// Stands in for a remote node on the exchange. It keeps the index byte and the last value of the
// type 60 messages it receives, so a test can check both what was sent and in which order.
class Listener : public ConNode {
public:
    explicit Listener(NodeId id) { setNodeId(id); }
    void write(const ConMsg& msg) override
    {
        // The value is eight bytes at offset 16, so a message needs 16 + 8 = 24 bytes before it
        // may be read.
        if (msg.size >= 24 && msg.type() == 60) {
            indices.push_back(msg.data[15]);
            lastValue = readF64(msg.data + 16);
        }
    }
    std::vector<uint8_t> indices;
    double lastValue = 0;
};
} // namespace

TEST(ConGlobals, SettersClampIntoTheirRanges)
{
    ConGlobals g;
    EXPECT_DOUBLE_EQ(g.value(ConGlobals::Vos), 1475);
    // Out-of-range input is stored as the nearest limit rather than refused: 900 becomes 1000, 2
    // becomes 1.15 and 120 becomes 90.
    g.setVos(900);
    EXPECT_DOUBLE_EQ(g.value(ConGlobals::Vos), 1000);
    g.setDensity(2);
    EXPECT_DOUBLE_EQ(g.value(ConGlobals::Density), 1.15);
    g.setLatitude(120);
    EXPECT_DOUBLE_EQ(g.value(ConGlobals::Latitude), 90);
}

TEST(ConGlobals, LatitudeSetsGravityByTheSelectedFormula)
{
    ConGlobals g;
    g.setLatitude(45);
    // These are the squared sines for latitude 45: s2 is for the latitude itself, s22 for twice
    // the latitude, 90 degrees.
    const double s2 = 0.5, s22 = 1.0;
    EXPECT_NEAR(g.gravity(), 9.7803184 * (1 + 0.0053024 * s2 - 0.0000059 * s22), 1e-12);
    g.setGravityFormula(1);
    // The latitude is set again after the formula changes, so the check does not depend on the
    // formula setter recomputing gravity itself.
    g.setLatitude(45);
    EXPECT_NEAR(g.gravity(), 9.780318 * (1 + 0.0052788 * s2 + 0.0000236 * s22), 1e-12);
}

TEST(ConGlobals, BarometerHeightCorrectsThePressureBeforeItsListFires)
{
    ConGlobals g;
    double seen = 0;
    // The handler reads the corrected pressure while the list is firing, so a correction made
    // after the notification would leave the old value in seen.
    g.baroHeightList().add(&seen, [&](NotifyList&) { seen = g.value(ConGlobals::BaroCorrected); });
    g.setBaroHeight(100);
    EXPECT_NEAR(seen, 1011.8, 1e-9);
    g.baroHeightList().remove(&seen);
}

TEST(ConGlobals, ATimedValueIsClearedByTheFifthTick)
{
    ConGlobals g;
    int fired = 0;
    g.list(7).add(&fired, [&](NotifyList&) { ++fired; });
    g.setTimedValue(7, 123);
    EXPECT_TRUE(g.timedValid(7));
    for (int i = 0; i < 4; ++i)
        g.doTimer();
    EXPECT_TRUE(g.timedValid(7));
    EXPECT_DOUBLE_EQ(g.value(7), 123);
    g.doTimer();
    EXPECT_FALSE(g.timedValid(7));
    EXPECT_DOUBLE_EQ(g.value(7), 0);
    // Two firings in total over the set, five ticks and the clearing, so a tick that merely counts
    // down does not notify.
    EXPECT_EQ(fired, 2);
    g.list(7).remove(&fired);
}

TEST(ConGlobals, AGpsByteSetterWithTheCurrentValueFiresNothing)
{
    ConGlobals g;
    int fired = 0;
    g.gpsBytesList().add(&fired, [&](NotifyList&) { ++fired; });
    // The first call expects no firing because 9 is already the stored value; 3 differs and fires
    // once.
    g.setEllipsoid(9);
    EXPECT_EQ(fired, 0);
    g.setEllipsoid(3);
    EXPECT_EQ(fired, 1);
    g.gpsBytesList().remove(&fired);
}

TEST(ConGlobals, WithAnExchangeTheValuesGoOutOnItsChannelAndTheMasterSendsAll)
{
    testsupport::TempDir dir;
    BasicConExchange exchange;
    RegistryCtrl reg(std::make_shared<RegistryStore>(dir.file("g.ini")));
    reg.writeFloat("System", "VOS", 1510);
    reg.writeString("Lumora", "LumoraIDList", "11,x,13");
    reg.writeString("Locations", "", "aft deck");
    ConGlobals g;
    // Settings and connection are both in place before activation, and the peer is registered
    // first too, so it can receive the set sent on activation.
    g.setRegCtrl(&reg);
    g.setConnection(&exchange);
    Listener peer(244);
    exchange.registerNode(&peer, 244);
    g.setActive(true);
    ASSERT_TRUE(g.active());
    EXPECT_EQ(g.nodeId(), 244);
    EXPECT_EQ(g.priority(), 255);
    EXPECT_EQ(g.appClass(), 17);
    EXPECT_EQ(g.location(), "aft deck") << "the section's default value";
    EXPECT_DOUBLE_EQ(g.value(ConGlobals::Vos), 1510);
    // A non-numeric list item is skipped; the others are taken.
    EXPECT_EQ(g.lumoraIds()[0], 11);
    EXPECT_EQ(g.lumoraIds()[1], 0);
    EXPECT_EQ(g.lumoraIds()[2], 13);
    // Registering as master sent the full set in its fixed order.
    const std::vector<uint8_t> order = {1, 0, 2, 3, 5, 4, 6, 7, 14, 15, 16, 17};
    ASSERT_GE(peer.indices.size(), order.size());
    // Just the tail is compared, since other messages may reach the peer before the full set.
    EXPECT_EQ(std::vector<uint8_t>(peer.indices.end() - order.size(), peer.indices.end()), order);
    peer.indices.clear();
    g.setVos(1499);
    ASSERT_EQ(peer.indices, (std::vector<uint8_t>{0}));
    EXPECT_DOUBLE_EQ(peer.lastValue, 1499);
    // A globals message from a peer sets the value through its setter.
    uint8_t m[24] = {};
    writeU16(m, 24);
    m[12] = 60;
    m[15] = 2;
    writeF64(m + 16, 0.5);
    // The message asks for 0.5 and 0.9 is stored, which shows that values from the channel pass
    // through the same clamping as local calls.
    g.write(ConMsg{m, sizeof m});
    EXPECT_DOUBLE_EQ(g.value(ConGlobals::Density), 0.9);
    g.setActive(false);
    exchange.unregisterNode(&peer);
}

TEST(ConGlobals, WithoutSettingsTheNodeCannotActivate)
{
    BasicConExchange exchange;
    ConGlobals g;
    g.setConnection(&exchange);
    g.setActive(true);
    EXPECT_FALSE(g.active());
    EXPECT_FALSE(g.canActivate());
}

TEST(ConGlobals, TheFirstInstanceIsTheCurrentOneUntilItGoes)
{
    auto first = std::make_unique<ConGlobals>();
    // The most recently built instance is current. Destroying the second one hands the role back
    // to the first, and with no instance left current() returns null.
    ConGlobals* const firstPtr = first.get();
    ASSERT_EQ(ConGlobals::current(), firstPtr);
    {
        ConGlobals second;
        EXPECT_EQ(ConGlobals::current(), &second);
    }
    EXPECT_EQ(ConGlobals::current(), firstPtr);
    first.reset();
    EXPECT_EQ(ConGlobals::current(), nullptr);
}
