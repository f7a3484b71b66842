// The program's ".vlm" writer on its own: the layout's edge cases and a
// target that cannot be written.

#include "TestFiles.h"
#include "VlmFile.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace meshforge_test {
namespace {

// The size adds up as 20 header bytes, 3 indices of 4 bytes and 27 floats of 4 bytes: 20 + 12 +
// 108 = 140. The header's 20 and 32 are the offsets where indices and values start.
TEST(MeshforgeVlmFile, OneTriangleIs140BytesWithItsHeader)
{
    ScratchFolder folder;
    const std::uint32_t indices[] = {0, 1, 2};
    float values[27];
    // Multiples of 0.25 are exact in a float, so the values read back can be compared for
    // equality.
    for (int i = 0; i < 27; ++i)
        values[i] = 0.25f * i;
    ASSERT_TRUE(meshforge::writeVlmFile(folder / "one.vlm", indices, 3, values, 27));
    EXPECT_EQ(fs::file_size(folder / "one.vlm"), 140u);
    const QJsonObject file = readVlm(folder / "one.vlm");
    EXPECT_EQ(file["header"].toArray(), (QJsonArray{0, 3, 20, 27, 32}));
    EXPECT_EQ(file["indices"].toArray(), (QJsonArray{0, 1, 2}));
    // Nine values per vertex: value 8 of vertex 2 is number 2 * 9 + 8 = 26, the last one.
    EXPECT_EQ(file["vertices"].toArray().at(2).toArray().at(8).toDouble(), 0.25 * 26);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"one.vlm"})) << "no temporary file stays";

    struct stat status;
    ASSERT_EQ(::stat((folder / "one.vlm").c_str(), &status), 0);
    // umask can only be read by setting it, so the old mask is put back at once. With a mask of
    // 022 the expected mode is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << "an ordinary file, not a private temporary";
}

TEST(MeshforgeVlmFile, TheEmptyModelIsItsHeader)
{
    ScratchFolder folder;
    ASSERT_TRUE(meshforge::writeVlmFile(folder / "empty.vlm", nullptr, 0, nullptr, 0));
    // Without indices the values' offset equals the indices' offset, 20.
    EXPECT_EQ(readVlm(folder / "empty.vlm")["header"].toArray(), (QJsonArray{0, 0, 20, 0, 20}));
    EXPECT_EQ(fs::file_size(folder / "empty.vlm"), 20u);
}

TEST(MeshforgeVlmFile, ATargetThatCannotBeWrittenLeavesNothing)
{
    ScratchFolder folder;
    fs::create_directory(folder / "taken.vlm");
    EXPECT_FALSE(meshforge::writeVlmFile(folder / "taken.vlm", nullptr, 0, nullptr, 0)) << "a folder is in the way";
    EXPECT_FALSE(meshforge::writeVlmFile(folder / "missing/x.vlm", nullptr, 0, nullptr, 0));
    // Only the folder made above remains, so neither failed write left a temporary file.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"taken.vlm"}));
}

} // namespace
} // namespace meshforge_test
