// The RIFF/WAVE chunk reader on files written by Python's wave module and on
// hand-made files that end early or pad nothing.

#include "logging/WaveFileReader.h"

#include "support/ChildProgram.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <fstream>

using navlog::WaveFileReader;
using testsupport::ChildProgram;
using testsupport::TempDir;

namespace {

void writePythonWave(const std::string& path, int sampleWidth, const std::string& framesHex)
{
    ChildProgram python(NAV_PYTHON3, {"-c",
                                    "import sys, wave\n"
                                    "w = wave.open(sys.argv[1], 'wb')\n"
                                    "w.setnchannels(1); w.setsampwidth(int(sys.argv[2])); w.setframerate(8000)\n"
                                    "w.writeframes(bytes.fromhex(sys.argv[3])); w.close()\n",
                                    path, std::to_string(sampleWidth), framesHex});
    const auto status = python.finish(std::chrono::seconds(60));
    ASSERT_TRUE(status && *status == 0) << python.err();
}

void writeBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

} // namespace

TEST(WaveFileReader, ReadsTheChunksPythonsWaveModuleWrites)
{
    TempDir dir;
    // Six bytes at sample width 2 are three samples: 1, 32767 and -32768, the two ends of the
    // 16-bit range among them.
    writePythonWave(dir.file("tone.wav"), 2, "0100ff7f0080");
    WaveFileReader reader;
    reader.setFileName(dir.file("tone.wav"));
    ASSERT_EQ(reader.chunkCount(), 2u);
    // Python writes the id as "fmt " in lower case, so this lookup also proves that findChunk()
    // ignores case.
    const auto* format = reader.findChunk("FMT ");
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->size, 16u);
    EXPECT_EQ(format->data[0] | (format->data[1] << 8), 1);   // PCM
    EXPECT_EQ(format->data[2], 1);                             // mono
    EXPECT_EQ(format->data[4] | (format->data[5] << 8), 8000);
    const auto* data = reader.findChunk("data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data, (std::vector<uint8_t>{0x01, 0x00, 0xff, 0x7f, 0x00, 0x80}));
    // With two chunks the valid indexes are 0 and 1; the first index past the end must give null.
    EXPECT_EQ(reader.chunk(2), nullptr);
    EXPECT_EQ(reader.findChunk("LIST"), nullptr);
}

TEST(WaveFileReader, OddChunksAreFollowedWithoutAPadByte)
{
    TempDir dir;
    // The chunks take 10, 11 and 9 bytes with their headers. "odd " has three bytes of data, and
    // "data" follows at once: a reader that skipped a pad byte would start the next header at
    // "ata" and miss the last chunk.
    const std::string body = std::string("WAVE") + "fmt " + le32(2) + "ab" + "odd " + le32(3) + "xyz" + "data" +
                             le32(1) + "Q";
    writeBytes(dir.file("odd.wav"), "RIFF" + le32(uint32_t(body.size())) + body);
    WaveFileReader reader;
    reader.setFileName(dir.file("odd.wav"));
    ASSERT_EQ(reader.chunkCount(), 3u);
    EXPECT_EQ(reader.chunk(2)->idText(), "data");
    EXPECT_EQ(reader.chunk(2)->data, std::vector<uint8_t>{'Q'});
}

TEST(WaveFileReader, AChunkLargerThanTheRestOfTheFileEndsTheReading)
{
    TempDir dir;
    // The data of the last chunk starts at byte 30 of the file and only four bytes are left. An
    // end position kept in 32 bits would wrap, 30 + 0xFFFFFFF0 giving 14, and seem to lie inside
    // the file.
    const std::string body = std::string("WAVE") + "fmt " + le32(2) + "ab" + "data" + le32(0xFFFFFFF0u) + "tiny";
    writeBytes(dir.file("cut.wav"), "RIFF" + le32(uint32_t(body.size())) + body);
    WaveFileReader reader;
    reader.setFileName(dir.file("cut.wav"));
    // The chunk read before the bad one is kept, and the oversized one is left out rather than cut
    // to "tiny".
    ASSERT_EQ(reader.chunkCount(), 1u);
    EXPECT_EQ(reader.chunk(0)->idText(), "fmt ");
}

TEST(WaveFileReader, FilesThatAreNotRiffWaveGiveNoChunks)
{
    TempDir dir;
    // One wrong letter in the first tag is enough to refuse the file, although WAVE and a chunk
    // header follow it.
    writeBytes(dir.file("text.wav"), "RIFX" + le32(8) + "WAVEfmt " + le32(0));
    writeBytes(dir.file("short.wav"), "RIFF");
    WaveFileReader reader;
    reader.setFileName(dir.file("text.wav"));
    EXPECT_EQ(reader.chunkCount(), 0u);
    reader.setFileName(dir.file("short.wav"));
    EXPECT_EQ(reader.chunkCount(), 0u);
    // This file is never written, so a name that can't be opened must give an empty list too.
    reader.setFileName(dir.file("missing.wav"));
    EXPECT_EQ(reader.chunkCount(), 0u);
}

TEST(WaveFileReader, TheSameNameIsNotReadAgain)
{
    TempDir dir;
    writePythonWave(dir.file("a.wav"), 1, "10203040");
    WaveFileReader reader;
    reader.setFileName(dir.file("a.wav"));
    ASSERT_EQ(reader.chunkCount(), 2u);
    // The stream truncates the file, which now holds seven bytes that are no RIFF header. Reading
    // it again would give no chunks, so a count that stays at 2 shows that the repeated name was
    // ignored.
    writeBytes(dir.file("a.wav"), "nothing");
    reader.setFileName(dir.file("a.wav"));
    EXPECT_EQ(reader.chunkCount(), 2u);
    reader.clearChunks();
    EXPECT_EQ(reader.chunkCount(), 0u);
}
