/*
 * Checks that modifier sets written to a text file come back byte for byte, and that a file which
 * cannot be opened or does not keep to the layout gets a result code of its own. As the cases
 * show, a set is an address line in hexadecimal, a length line, then each data byte followed by a
 * line end. Files the tests create are registered with the fixture, which deletes them after the
 * test.
 */
#include "modifiers/ModifierFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace lmr::test {
namespace {

// The process id keeps test runs that share the temporary folder from touching each other's files.
std::string scratchPath(const std::string& name)
{
    return ::testing::TempDir() + "modifier-file-" + std::to_string(::getpid()) + "-" + name;
}

class ModifierFile : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const auto& p : paths)
            std::remove(p.c_str());
    }
    std::string path(const std::string& name)
    {
        paths.push_back(scratchPath(name));
        return paths.back();
    }
    std::string withText(const std::string& name, const std::string& text)
    {
        const std::string p = path(name);
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the path is returned. Binary mode keeps the CR LF cases as they are given.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::vector<std::string> paths;
};

TEST_F(ModifierFile, EveryByteValueSurvivesTheRoundTrip)
{
    ModifierSets written;
    for (int s = 0; s < 3; ++s) {
        // Addresses 0x800000, 0xA00000 and 0xC00000 with at least 700 bytes each: the factors 1
        // and 3 run through all 256 byte values, the factor 2 through the even ones.
        written[s].address = 0x800000 + 0x200000 * s;
        for (int i = 0; i < 700 + s; ++i)
            written[s].data.push_back(static_cast<uint8_t>(i * (s + 1)));
    }
    // White space and line ends in every position, a byte that looks like a line end last.
    written[1].data.insert(written[1].data.end(), {' ', '\t', '\n', '\r', '\v', '\f', '\n', '\n'});
    const std::string p = path("round");
    ASSERT_EQ(writeModifierFile(p, written), modifierfile::Written);

    ModifierSets read;
    read[3].address = 0x123;
    read[3].data = {9, 9, 9};
    ASSERT_EQ(readModifierFile(p, read), modifierfile::Written);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(read[s].address, written[s].address);
        EXPECT_EQ(read[s].data, written[s].data) << "set " << s;
    }
    EXPECT_EQ(read[3].address, 0x123u) << "sets after the last one read keep their contents";
    EXPECT_EQ(read[3].data, (std::vector<uint8_t>{9, 9, 9}));
}

TEST_F(ModifierFile, RefusesFilesItCannotUse)
{
    struct Case {
        const char* what;
        std::string text;
        int result;
    };
    // The good set holds the bytes 'a' and '\n', so its last two line ends are one data byte and
    // that byte's terminator.
    const Case cases[] = {
        {"empty", "", modifierfile::FormatError},
        {"negative length", "800000\n-5\n", modifierfile::FormatError},
        {"zero length", "800000\n0\n", modifierfile::FormatError},
        {"length beyond any set", "800000\n999999999\n", modifierfile::FormatError},
        {"fewer bytes than the length", "800000\n3\na\nb\n", modifierfile::FormatError},
        {"a byte without its line end", "800000\n2\nab\n", modifierfile::FormatError},
        {"address not hexadecimal", "80000G\n1\na\n", modifierfile::FormatError},
        {"one good set", "800000\n2\na\n\n\n", modifierfile::Written},
        {"written elsewhere with CR LF", "800000\r\n2\r\na\r\n \r\n", modifierfile::Written},
    };
    for (const auto& c : cases) {
        ModifierSets sets;
        EXPECT_EQ(readModifierFile(withText(std::string("case") + std::to_string(&c - cases), c.text), sets), c.result)
            << c.what;
    }
    ModifierSets sets;
    EXPECT_EQ(readModifierFile(scratchPath("absent"), sets), modifierfile::NotOpened);
    EXPECT_EQ(writeModifierFile("/nonexistent/folder/file.txt", sets), modifierfile::NotOpened);
}

} // namespace
} // namespace lmr::test
