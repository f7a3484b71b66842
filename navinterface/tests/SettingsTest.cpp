// The settings store under the XDG configuration folder, section rules,
// typed reads, the REGEDIT4 export and the root-key hash.
#include "settings/RegHash.h"
#include "settings/Regedit4Writer.h"
#include "settings/RegistryCtrl.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace zephalnav;

namespace {
// Reads in binary mode so that the CRLF line ends stay visible to the checks on the export. A file
// that can't be opened gives an empty string, which makes the caller's find() checks fail instead
// of stopping the test.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(RegistryStore, LivesInTheXdgConfigFolderAndSurvivesAReload)
{
    testsupport::TempDir dir;
    // Set before the first default-built RegistryCtrl, because the default path is worked out from
    // this variable; without it the test would write into the settings of whoever runs it.
    testsupport::ScopedEnv xdg("XDG_CONFIG_HOME", dir.path());
    EXPECT_EQ(RegistryStore::defaultIniPath(), dir.path() + "/Kalverstone/ZephalNavInterface.ini");
    {
        // The inner scope ends this control before the second one is built, so the later reads
        // can't lean on values held in this object.
        RegistryCtrl reg;
        ASSERT_TRUE(reg.writeFloat("System", "VOS", 1490.5));
        ASSERT_TRUE(reg.writeInteger("System", "VOSMin", 1410));
        // Comma, equals sign, semicolon and square brackets all have a meaning in INI syntax; the
        // string must still come back character for character.
        ASSERT_TRUE(reg.writeString("Lumora", "LumoraIDList", "1,2=3;[x]"));
    }
    RegistryCtrl again;
    EXPECT_DOUBLE_EQ(again.readFloat("System", "VOS", 0), 1490.5);
    EXPECT_EQ(again.readInteger("System", "VOSMin", 0), 1410);
    EXPECT_EQ(again.readString("Lumora", "LumoraIDList", ""), "1,2=3;[x]");
    // The section header in the file holds the full key path from the root key down, with single
    // backslashes; the doubled ones here are only C++ escapes.
    EXPECT_NE(readFile(dir.file("Kalverstone/ZephalNavInterface.ini")).find("[HKEY_CURRENT_USER\\SOFTWARE\\Kalverstone\\System]"),
              std::string::npos);
}

TEST(RegistryCtrl, ReadsOfTheWrongTypeOrMissingValuesGiveTheDefault)
{
    testsupport::TempDir dir;
    RegistryCtrl reg(std::make_shared<RegistryStore>(dir.file("s.ini")));
    // Stored as an integer, so the float and string reads below must return their defaults 43.2
    // and "none" and not a converted 12.
    reg.writeInteger("System", "Latitude", 12);
    EXPECT_DOUBLE_EQ(reg.readFloat("System", "Latitude", 43.2), 43.2);
    EXPECT_EQ(reg.readString("System", "Latitude", "none"), "none");
    EXPECT_EQ(reg.readInteger("System", "Missing", -7), -7);
    reg.writeBool("Utilities", "Flag", true);
    EXPECT_TRUE(reg.readBool("Utilities", "Flag", false));
    uint8_t buffer[4] = {9, 9, 9, 9};
    const uint8_t stored[6] = {1, 2, 3, 4, 5, 6};
    reg.writeBinary("System", "Blob", sizeof stored, stored);
    // The return value is the stored size, 6, not the 4 bytes that fit the buffer. A caller
    // detects a truncated read by comparing the result with its own buffer size.
    EXPECT_EQ(reg.readBinary("System", "Blob", sizeof buffer, buffer), 6u);
    EXPECT_EQ(buffer[3], 4);
    // A missing value returns 0 and also clears the caller's buffer: buffer[0] held 1 from the
    // read before and must now be 0.
    EXPECT_EQ(reg.readBinary("System", "Nothing", sizeof buffer, buffer), 0u);
    EXPECT_EQ(buffer[0], 0);
    // A binary value without bytes, as a file may hold one: zeros, and no bytes.
    reg.writeBinary("System", "Empty", 0, nullptr);
    // Made nonzero again, so that the zero expected after the read can only come from that read
    // clearing the buffer.
    buffer[1] = 9;
    EXPECT_EQ(reg.readBinary("System", "Empty", sizeof buffer, buffer), 0u);
    EXPECT_EQ(buffer[1], 0);
}

TEST(RegistryCtrl, ABlankSectionMeansTheLastOneOrDefault)
{
    testsupport::TempDir dir;
    RegistryCtrl fresh(std::make_shared<RegistryStore>(dir.file("a.ini")));
    // The order of these calls matters, since the control remembers the last section. Nothing has
    // been named yet, so a blank section falls back to Default.
    EXPECT_EQ(fresh.sectionToKey(""), "HKEY_CURRENT_USER\\SOFTWARE\\Kalverstone\\Default");
    // The trailing backslash is dropped and GPS becomes the remembered section, which the next
    // call with only spaces picks up.
    EXPECT_EQ(fresh.sectionToKey("GPS\\"), "HKEY_CURRENT_USER\\SOFTWARE\\Kalverstone\\GPS");
    EXPECT_EQ(fresh.sectionToKey("  "), "HKEY_CURRENT_USER\\SOFTWARE\\Kalverstone\\GPS");
    // #ROOT stands for the base key itself, with no section appended.
    EXPECT_EQ(fresh.sectionToKey("#ROOT"), "HKEY_CURRENT_USER\\SOFTWARE\\Kalverstone");
    // A leading backslash makes the path start directly under HKEY_CURRENT_USER, leaving out
    // SOFTWARE\Kalverstone.
    EXPECT_EQ(fresh.sectionToKey("\\Other\\Key"), "HKEY_CURRENT_USER\\Other\\Key");
}

TEST(Regedit4, BinaryValuesWrapAfterThe22ndCommaAndEvery25thAfter)
{
    RegValue v;
    v.type = RegType::Binary;
    // Thirty bytes need one wrap: 22 bytes with their commas on the first line, the other 8 on the
    // second.
    v.bytes.assign(30, 0xAB);
    const std::string line = regedit4ValueLine("Data", v);
    const auto cut = line.find("\\\r\n  ");
    ASSERT_NE(cut, std::string::npos);
    const std::string first = line.substr(0, cut);
    EXPECT_EQ(first, "\"Data\"=hex:" + [] {
        std::string s;
        for (int i = 0; i < 22; ++i)
            s += "AB,";
        return s;
    }());
    // The 5 skips the backslash, CR, LF and the two spaces of indent. The last byte carries no
    // comma.
    EXPECT_EQ(line.substr(cut + 5), "AB,AB,AB,AB,AB,AB,AB,AB");
    v.bytes.assign(60, 1);
    // An empty value name is written as @, the REGEDIT4 form of a key's default value.
    const std::string longer = regedit4ValueLine("", v);
    EXPECT_EQ(longer.rfind("@=hex:", 0), 0u);
    std::size_t breaks = 0;
    for (std::size_t p = 0; (p = longer.find("\\\r\n", p)) != std::string::npos; ++p)
        ++breaks;
    EXPECT_EQ(breaks, 2u);   // after comma 22 and comma 47 of 59
}

TEST(Regedit4, ExportsTheTreeWithTypedValuesAndDoubledBackslashes)
{
    testsupport::TempDir dir;
    RegistryCtrl reg(std::make_shared<RegistryStore>(dir.file("b.ini")));
    reg.writeString("System", "Path", "C:\\Data");
    reg.writeInteger("System", "VOSMin", 0x578);
    reg.writeInteger("System\\Sub", "N", 1);
    // The path is accepted with a backslash at both ends, and the headers in the output still
    // start at HKEY_CURRENT_USER.
    ASSERT_TRUE(reg.exportKey("\\SOFTWARE\\Kalverstone\\", dir.file("out.reg")));
    const std::string text = readFile(dir.file("out.reg"));
    EXPECT_EQ(text.rfind("REGEDIT4\r\n", 0), 0u);
    // Backslashes are doubled inside string values but stay single in key headers. Integers are
    // padded to eight hex digits, so 0x578 becomes 00000578.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\Kalverstone\\System]\r\n\"Path\"=\"C:\\\\Data\"\r\n\"VOSMin\"=dword:00000578"),
              std::string::npos);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\Kalverstone\\System\\Sub]\r\n\"N\"=dword:00000001"), std::string::npos);
    // The export reports failure when the target folder doesn't exist; it doesn't create folders
    // on the way.
    EXPECT_FALSE(reg.exportKey("SOFTWARE", dir.file("missing/folder/out.reg")));
}

TEST(RegHash, MixedCaseNamesShareABucketAndReplaceTheEntry)
{
    RegHash table(23);
    fillRootKeyTable(table);
    uint32_t value = 0;
    ASSERT_TRUE(table.find("hkey_local_machine", value));
    // The value Windows defines for HKEY_LOCAL_MACHINE, found here through a lower-case spelling.
    EXPECT_EQ(value, 0x80000002u);
    const std::size_t bucket = table.hash("HKEY_USERS");
    EXPECT_EQ(table.hash("Hkey_Users"), bucket);
    const std::size_t before = table.bucketSize(bucket);
    // Same name in another case: value and spelling are replaced in place, so the bucket keeps its
    // size. A second entry would leave two values for one root key.
    table.add("Hkey_Users", 42);
    std::string spelling;
    ASSERT_TRUE(table.find("HKEY_USERS", value, &spelling));
    EXPECT_EQ(value, 42u);
    EXPECT_EQ(spelling, "Hkey_Users");
    EXPECT_EQ(table.bucketSize(bucket), before);
    EXPECT_TRUE(RegHash::sameName("", ""));
}
