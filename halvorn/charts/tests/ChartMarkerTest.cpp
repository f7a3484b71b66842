/*
 * Checks a chart marker's defaults, its round trip through a property tree, and its copying,
 * resetting and grid conversion. The marker saves itself as a flat list of keys, and load fills
 * the fields back in, with rules for keys that are missing, unreadable or in an earlier form.
 * Position can be set as latitude and longitude or as a UTM grid position, and the grid result is
 * tied to the ellipsoid last asked for. Where change signals matter, a test connects a counter
 * first and then compares how often load, copyFrom or reset raised it.
 */
#include "charts/records/ChartMarker.h"

#include "charts/geodesy/TransverseMercator.h"

#include <QDateTime>
#include <QRegularExpression>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

using boost::property_tree::ptree;

namespace {
// The counter is captured by reference and must outlive any signal the marker may still send. The
// returned value is only the count at connection time, so callers read their own variable
// afterwards.
int countSignals(ChartMarker& marker, int& counter)
{
    QObject::connect(&marker, &ChartMarker::propertyChanged, [&counter] { ++counter; });
    return counter;
}
} // namespace

TEST(ChartMarker, NewMarkerDefaults)
{
    // The clock is read before and after construction, in hours since the epoch, to bracket the
    // time held in the id. For example, 1700000000000 ms gives 472222.222222, hence
    // "mk472222.222222".
    const double hoursBefore = QDateTime::currentMSecsSinceEpoch() / 3600000.0;
    const ChartMarker m;
    const double hoursAfter = QDateTime::currentMSecsSinceEpoch() / 3600000.0;
    EXPECT_TRUE(QRegularExpression("^mk[0-9]+\\.[0-9]{6}$").match(m.getId()).hasMatch()) << m.getId().toStdString();
    const double hours = m.getId().mid(2).toDouble();
    // Six decimals of an hour are steps of 3.6 ms, so the id may be rounded slightly past either
    // clock reading.
    EXPECT_GE(hours, hoursBefore - 1e-6);
    EXPECT_LE(hours, hoursAfter + 1e-6);
    EXPECT_EQ(m.getPosition().latitude, 0);
    EXPECT_EQ(m.getPosition().longitude, 0);
    EXPECT_EQ(m.getPosition().height, 0);
    EXPECT_EQ(m.getDrawColour(), QColor(255, 0, 0));
    EXPECT_EQ(m.getTextColour(), QColor(224, 224, 224));
    EXPECT_EQ(m.getDisplayType(), Circle);
    EXPECT_EQ(m.getDisplaySize(), 5.0f);
    EXPECT_TRUE(m.getShowComment());
    EXPECT_TRUE(m.getShowCoords());
    EXPECT_EQ(m.getUTMEllipsoid(), 9);
}

TEST(ChartMarker, SaveWritesEveryKeyAndLoadGivesThemBack)
{
    ChartMarker m;
    m.setId("wreck-7");
    // The height of 12 has no key in the saved node, which is why it is expected back as 0.
    m.setPosition(CLatLong(56.5, -3.25, 12));
    m.setComment("Old hull");
    m.setCreationTime(1234567890123);
    m.setDrawColour(QColor(10, 20, 30, 128)); // translucent: comes back opaque
    m.setTextColour(QColor(1, 2, 3));
    m.setIconIndex(14);
    m.setCustomIconPath("/data/icons/hull.png");
    m.setDisplayType(Icon);
    m.setDisplaySize(7.5f);
    m.setShowComment(false);
    m.setShowCoords(false);

    ptree node;
    m.save(node);
    std::vector<std::string> keys;
    // A property tree keeps its children in insertion order, so this comparison fixes the order of
    // the keys as well as their names.
    for (const auto& child : node)
        keys.push_back(child.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "lat", "long", "comment", "creation_time", "draw_colour",
                                              "text_colour", "icon_index", "custom_icon_path", "display_text",
                                              "display_size", "show_comment", "show_coords"}));
    // The bytes are alpha FF, then 10, 20 and 30 as 0A, 14 and 1E; the marker's alpha of 128 is
    // replaced by FF on saving.
    EXPECT_EQ(node.get<uint32_t>("draw_colour"), 0xFF0A141Eu);

    ChartMarker back;
    int changes = 0;
    countSignals(back, changes);
    back.load(node);
    // Loading raises a single change signal for the whole node, not one per field.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(back.getId(), "wreck-7");
    EXPECT_EQ(back.getPosition().latitude, 56.5);
    EXPECT_EQ(back.getPosition().longitude, -3.25);
    EXPECT_EQ(back.getPosition().height, 0);
    EXPECT_EQ(back.getComment(), "Old hull");
    EXPECT_EQ(back.getCreationTime(), 1234567890123);
    EXPECT_EQ(back.getDrawColour(), QColor(10, 20, 30));
    EXPECT_EQ(back.getTextColour(), QColor(1, 2, 3));
    EXPECT_EQ(back.getIconIndex(), 14);
    EXPECT_EQ(back.getCustomIconPath(), "/data/icons/hull.png");
    EXPECT_EQ(back.getDisplayType(), Icon);
    EXPECT_EQ(back.getDisplaySize(), 7.5f);
    EXPECT_FALSE(back.getShowComment());
    EXPECT_FALSE(back.getShowCoords());
}

TEST(ChartMarker, DefaultColoursAreWrittenAsOpaqueWords)
{
    ptree node;
    ChartMarker().save(node);
    // Read as text to pin the unsigned decimal form: 0xFFFF0000 is 4294901760, where a signed word
    // would read -65536.
    EXPECT_EQ(node.get<std::string>("draw_colour"), "4294901760");
    EXPECT_EQ(node.get<std::string>("text_colour"), "4292927712");
}

// Two rules apply side by side: a missing id or coordinate overwrites the field with empty or
// zero, while a missing colour or an unreadable icon index leaves the field alone.
TEST(ChartMarker, MissingKeysTakeTheirDefaultsOrKeepTheField)
{
    ChartMarker m;
    m.setPosition(CLatLong(10, 10, 0));
    m.setDrawColour(QColor(0, 255, 0));
    m.setIconIndex(3);
    ptree node;
    // A value that does not parse is handled like a missing key: the index stays 3 and load does
    // not throw.
    node.put("icon_index", "not a number");
    m.load(node);
    // The id generated at construction is lost here, because load puts the empty default over it.
    EXPECT_EQ(m.getId(), "");
    EXPECT_EQ(m.getPosition().latitude, 0);
    EXPECT_EQ(m.getPosition().longitude, 0);
    EXPECT_EQ(m.getDrawColour(), QColor(0, 255, 0));
    EXPECT_EQ(m.getIconIndex(), 3);
}

TEST(ChartMarker, CachedGridPosition)
{
    ChartMarker m;
    m.setPosition(CLatLong(50, -3, 0));
    const CUTMEastingNorthing first = m.getUTMPosition(9);
    // Longitude -3 lies in zone floor((-3 + 180) / 6) + 1 = 30, and latitude 50 in band U, which
    // runs from 48 to 56.
    EXPECT_EQ(first.zone.toString(), "30U");
    const CUTMEastingNorthing expected = latLongToUTM(CLatLong(50, -3, 0), 9, CUTMZone());
    EXPECT_EQ(first.easting, expected.easting);
    EXPECT_EQ(m.getUTMPosition(9).northing, first.northing);
    // A cache that ignored the ellipsoid would hand back the earlier northing here. The first
    // result is held as a copy, so it still shows the old value.
    const CUTMEastingNorthing intl = m.getUTMPosition(7);
    EXPECT_NE(intl.northing, first.northing);
    EXPECT_EQ(m.getUTMEllipsoid(), 7);
    // Moving the marker must drop the cached grid position; one degree of latitude shifts the
    // northing by about 111 km.
    m.setPosition(CLatLong(51, -3, 0));
    EXPECT_NE(m.getUTMPosition(7).northing, intl.northing);
}

TEST(ChartMarker, GridPositionSetsThePosition)
{
    ChartMarker m;
    // An easting of 500000 is the central meridian of the zone, for zone 30 at 30 * 6 - 183 = -3
    // degrees, so the longitude can be compared exactly.
    m.setUTMPosition(500000, 5500000, 3, 9, "30U");
    const CLatLong expected = utmToLatLong(CUTMEastingNorthing("30U", 500000, 5500000, 3), 9);
    EXPECT_EQ(m.getPosition().latitude, expected.latitude);
    EXPECT_EQ(m.getPosition().longitude, -3);
    EXPECT_EQ(m.getPosition().height, 3);
    const CUTMEastingNorthing grid = m.getUTMPosition(9);
    // Exact comparison: the figures given must come back without rounding from a trip through
    // latitude and longitude.
    EXPECT_EQ(grid.easting, 500000);
    EXPECT_EQ(grid.northing, 5500000);
}

TEST(ChartMarker, CopyResetAndDefaults)
{
    ChartMarker source;
    source.setId("a");
    source.setPosition(CLatLong(1, 2, 3));
    source.setComment("c");
    source.setDisplayType(Square);
    source.setCreationTime(5);
    source.setBearing(45);

    ChartMarker copy;
    copy.setCreationTime(99);
    int changes = 0;
    // Connected after the creation time is set, so that only copyFrom and later calls are counted.
    countSignals(copy, changes);
    copy.copyFrom(source);
    // One copyFrom raises the signal twice. It leaves the target's creation time at 99 and does
    // not carry over the bearing of 45.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(copy.getId(), "a");
    EXPECT_EQ(copy.getPosition().height, 3);
    EXPECT_EQ(copy.getComment(), "c");
    EXPECT_EQ(copy.getDisplayType(), Square);
    EXPECT_EQ(copy.getCreationTime(), 99);
    EXPECT_EQ(copy.getBearing(), 0);

    copy.reset();
    // Resetting raises no signal. It clears the position's latitude but keeps its height, keeps
    // the shape, and gives the marker a new id.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(copy.getPosition().latitude, 0);
    EXPECT_EQ(copy.getPosition().height, 3);
    EXPECT_EQ(copy.getComment(), "");
    EXPECT_EQ(copy.getDisplayType(), Square);
    EXPECT_NE(copy.getId(), "a");

    ChartMarker style;
    // The first flag comes back as the show-comment setting and the last colour as the text
    // colour; the style marker serves only to pass these on.
    style.onSetDefaults(false, true, Triangle, 9.0f, 2, "p", QColor(1, 1, 1), QColor(2, 2, 2));
    ChartMarker fresh;
    fresh.applyDisplaySettings(style);
    EXPECT_EQ(fresh.getDisplayType(), Triangle);
    EXPECT_EQ(fresh.getDisplaySize(), 9.0f);
    EXPECT_FALSE(fresh.getShowComment());
    EXPECT_EQ(fresh.getTextColour(), QColor(2, 2, 2));
}

TEST(ChartMarker, IconTable)
{
    // Projects store an icon as its index in this table, so moving an entry would change the icon
    // of saved markers.
    ASSERT_EQ(markerIcons.size(), 15u);
    EXPECT_EQ(markerIcons[0].name, "Red Flag");
    EXPECT_EQ(markerIcons[7].resourcePath, ":/icons/markers/pointofinterest.png");
    EXPECT_EQ(markerIcons[CustomMarkerIconIndex].name, "Custom");
    EXPECT_TRUE(markerIcons.back().resourcePath.isEmpty());
}

// Colour words as this program writes them and as projects of the earlier
// layout hold them (signed); anything else keeps the colour the marker had.
TEST(ChartMarker, ColourWordsReadInEitherFormAndOthersKeepTheColour)
{
    const QColor before(1, 2, 3);
    const QColor translucentRed(255, 0, 0, 128);
    struct Case {
        std::string text;
        QColor expected;
    };
    // Opaque red reads as 4294901760 or, signed, as -65536; the translucent red is -2130771968.
    // The next two texts lie one step outside the accepted ranges: 2^32 above the unsigned one and
    // -2^31 - 1 below the signed one.
    const std::vector<Case> cases{
        {std::to_string(QColor(255, 0, 0).rgba()), QColor(255, 0, 0)},
        {std::to_string(static_cast<int>(QColor(255, 0, 0).rgba())), QColor(255, 0, 0)},
        {std::to_string(static_cast<int>(translucentRed.rgba())), translucentRed},
        {"4294967296", before},
        {"-2147483649", before},
        {"red", before},
        {"", before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ChartMarker m;
        // Neither red nor the default, so a kept colour can be told from one that was read.
        m.setDrawColour(before);
        ptree node;
        node.put("draw_colour", c.text);
        m.load(node);
        EXPECT_EQ(m.getDrawColour().rgba(), c.expected.rgba());
    }
}

// The shape key of the earlier layout, used only when "display_text" is absent.
TEST(ChartMarker, TheEarlierShapeKeyMapsToTheShapesDrawnNow)
{
    struct Case {
        const char* key;
        int value;
        int expected;
    };
    const std::vector<Case> cases{
        {"display_type", 0, Icon},  {"display_type", 1, Circle}, {"display_type", 2, Circle},
        {"display_text", 2, Triangle}, {"display_text", 3, Icon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        ChartMarker m;
        // Square is not expected in any case of the table, so a key that load ignored would show.
        m.setDisplayType(Square);
        ptree node;
        node.put(c.key, c.value);
        m.load(node);
        EXPECT_EQ(m.getDisplayType(), c.expected);
    }
    ChartMarker both;
    ptree node;
    node.put("display_text", 1);
    node.put("display_type", 0);
    both.load(node);
    // Square comes from "display_text" = 1; had the earlier key won, its 0 would have given Icon.
    EXPECT_EQ(both.getDisplayType(), Square);
}
