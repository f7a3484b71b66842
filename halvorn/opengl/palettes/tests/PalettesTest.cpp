#include "opengl/palettes/PaletteFile.h"
#include "opengl/palettes/Palettes.h"

#include <QFile>
#include <QLinearGradient>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace opengl {
namespace {

QByteArray tableText(const QByteArray& header, int lines, const QByteArray& extra = {})
{
    QByteArray text = header + "\r\n" + extra;
    for (int k = 0; k < lines; ++k)
        text += QByteArray::number(k % 256) + " " + QByteArray::number(255 - k % 256) + " 7\r\n";
    return text;
}

TEST(PaletteFile, HeaderRules)
{
    struct Case {
        QByteArray header;
        bool accepted;
        QString name;
    };
    const std::vector<Case> cases = {
        {"COLOURTABLE 256 \"Sonar\"", true, "Sonar"},
        {"COLOURTABLE 256 \"Grey to Yellow\"", true, "Grey to Yellow"},
        {"COLOURTABLE 256 Unquoted", true, ""},
        {"COLOURTABLE 128 \"Small\"", false, ""},
        {"colourtable 256 \"Case\"", false, ""},
        {"COLOURTABLE 256", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = parsePaletteFile(tableText(c.header, 3));
        EXPECT_EQ(parsed.has_value(), c.accepted) << c.header.constData();
        if (parsed) {
            EXPECT_EQ(parsed->name, c.name);
        }
    }
}

TEST(PaletteFile, DataLines)
{
    // A line with two or four numbers is skipped; only the first 256 lines count.
    const auto parsed = parsePaletteFile(tableText("COLOURTABLE 256 \"T\"", 257, "1 2\r\n1 2 3 4\r\n"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->table[0], 0);
    EXPECT_EQ(parsed->table[1], 255);
    EXPECT_EQ(parsed->table[255 * 3], 255);   // entry 255 from line 255, not the 257th line
    EXPECT_EQ(parsed->table[255 * 3 + 1], 0);

    // Beyond a byte is clamped, not wrapped: a red of 300 is stored as 255,
    // not as 44 (300 in one byte), and -4 as 0, so a bad entry stays near the
    // colour it meant. A short file leaves the rest black.
    const auto clamped = parsePaletteFile("COLOURTABLE 256 \"C\"\n300 -4 9\n");
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->table[0], 255) << "a red of 300 is clamped, not wrapped to 44";
    EXPECT_EQ(clamped->table[1], 0) << "a green of -4 is clamped, not wrapped to 252";
    EXPECT_EQ(clamped->table[2], 9);
    EXPECT_EQ(clamped->table[3], 0);
}

TEST(Palettes, ShippedTables)
{
    Palettes palettes;
    ASSERT_TRUE(palettes.isLoaded());
    QStringList names;
    palettes.paletteNames(names);
    ASSERT_EQ(names.size(), 14);
    EXPECT_EQ(names.first(), "Bronze");
    EXPECT_EQ(names.last(), "Survey");
    EXPECT_TRUE(palettes.hasPalette("Echosounder"));

    // Key entries of the tables sit where they are listed.
    const PaletteTable& sonar = palettes.getPalette("Sonar");
    EXPECT_EQ(sonar[0], 12);
    EXPECT_EQ(sonar[144 * 3 + 1], 255);
    EXPECT_EQ(sonar[255 * 3], 255);
    EXPECT_EQ(sonar[255 * 3 + 1], 67);
    const PaletteTable& grey = palettes.getPalette("Grey Scale");
    for (int k : {0, 100, 255})
        EXPECT_EQ(grey[static_cast<std::size_t>(k * 3 + 2)], k);
    // An unknown name gets the first table in name order.
    EXPECT_EQ(&palettes.getPalette("No such"), &palettes.getPalette("Bronze"));

    QLinearGradient gradient;
    EXPECT_FALSE(palettes.fillGradient("No such", &gradient));
    ASSERT_TRUE(palettes.fillGradient("Polarity", &gradient));
    ASSERT_EQ(gradient.stops().size(), 256);
    EXPECT_DOUBLE_EQ(gradient.stops()[128].first, 0.5);
    EXPECT_EQ(gradient.stops()[0].second, QColor(255, 0, 0));
    EXPECT_EQ(gradient.stops()[255].second, QColor(0, 0, 255));
}

TEST(Palettes, FolderWithoutTablesGivesTheGreenRamp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile bad(folder.filePath("bad.clt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("COLOURTABLE 128 \"Bad\"\r\n1 2 3\r\n");
    bad.close();
    QFile other(folder.filePath("ignored.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(tableText("COLOURTABLE 256 \"Txt\"", 2));
    other.close();

    palettes_detail::reloadFrom(folder.path());
    Palettes palettes;
    QStringList names;
    palettes.paletteNames(names);
    const PaletteTable ramp = palettes.getPalette("Default");
    palettes_detail::reloadFrom(":/palettes/palettes");   // the shipped tables again

    EXPECT_EQ(names, QStringList({"Default"}));
    EXPECT_EQ(ramp[200 * 3 + 1], 200);
    EXPECT_EQ(ramp[200 * 3], 0);
}

} // namespace
} // namespace opengl
