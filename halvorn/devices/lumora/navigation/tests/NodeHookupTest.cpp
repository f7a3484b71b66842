#include "devices/lumora/navigation/NodeHookup.h"

#include <gtest/gtest.h>

using namespace gui::lumora;

TEST(NodeHookup, AttachesToPositionSourcesWithANode)
{
    const std::vector<NodeHookupDevice> devices {
        {QStringLiteral("GPS - Deck"), 12, 1, 5, 0},
        {QStringLiteral("Altimeter - A"), 13, 2, 6, 0},          // not a position source
        {QStringLiteral("Compass - Gyro"), std::nullopt, 3, 7, 0},  // no node
        {QStringLiteral("ZephalNav - 1"), 255, 4, 8, 0},         // no node to attach to
        {QStringLiteral("Vehicle - ROV"), 14, 5, 9, 0},
    };
    const NodeHookup hookup = onNodeAdded(devices, 7);
    EXPECT_EQ(hookup.attach, (std::vector<std::uint16_t> {12, 14}));
    EXPECT_FALSE(hookup.ownCompass);
}

TEST(NodeHookup, FindsTheSonarsOwnCompass)
{
    EXPECT_EQ(onNodeAdded({{QStringLiteral("Compass - Built-in"), 20, 7, 30, 0}}, 7).ownCompass,
              QStringLiteral("Compass - Built-in"));
    EXPECT_FALSE(onNodeAdded({{QStringLiteral("Compass - Other"), 20, 8, 30, 0}}, 7).ownCompass);
    EXPECT_EQ(onNodeAdded({{QStringLiteral("SeaBotix Compass"), 21, 9, 39, 7}}, 7).ownCompass,
              QStringLiteral("SeaBotix Compass"));
    // An auxiliary compass whose name says nothing of a source is not looked at.
    EXPECT_FALSE(onNodeAdded({{QStringLiteral("Aux heading"), 21, 9, 39, 7}}, 7).ownCompass);
}
