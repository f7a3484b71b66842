// The V4 command reader: frames cut anywhere, bytes outside frames, heads
// that are not frames; and the reader on a pseudo-terminal, whose commands
// arrive in order and stop with it.
#include "V4CommandReader.h"

#include "support/PseudoTerminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using v4peer::Bytes;
using v4peer::Command;

Bytes framed(std::uint8_t type, std::uint8_t node, const Bytes& payload, const char* digits = "%04X")
{
    const std::size_t length = 8 + payload.size();
    char head[8];
    std::snprintf(head, sizeof head, digits, static_cast<unsigned>(length));
    const Bytes packet = {static_cast<std::uint8_t>(length), 0, 0xFF, node, 0, type, 0x80, node};
    Bytes out(5 + length);
    out[0] = '@';
    std::copy(head, head + 4, out.begin() + 1);
    std::copy(packet.begin(), packet.end(), out.begin() + 5);
    std::copy(payload.begin(), payload.end(), out.begin() + 5 + std::ptrdiff_t(packet.size()));
    return out;
}

TEST(CommandFrames, FramesCutAnywhereAndJunkBetweenThem)
{
    Bytes stream = {'x', '@', 'Z', 'Z', '1', '0'};   // junk, then a head that is not hex
    const Bytes first = framed(4, 40, Bytes(219, 0xAB));
    const Bytes tooShort = {'@', '0', '0', '0', '7', 1, 2, 3, 4, 5, 6, 7};
    const Bytes second = framed(24, 40, {42, 0}, "%04x");
    for (const Bytes* part : {&first, &tooShort, &second})
        stream.insert(stream.end(), part->begin(), part->end());

    // Every way of cutting the stream in two gives the same two commands.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        v4peer::CommandFrames frames;
        std::vector<Command> got = frames.take(stream.data(), cut);
        const std::vector<Command> rest = frames.take(stream.data() + cut, stream.size() - cut);
        got.insert(got.end(), rest.begin(), rest.end());
        ASSERT_EQ(got.size(), 2u) << "cut at " << cut;
        EXPECT_EQ(got[0].type, 4);
        EXPECT_EQ(got[0].node, 40);
        EXPECT_EQ(got[0].payload, Bytes(219, 0xAB));
        EXPECT_EQ(got[1].type, 24);
        EXPECT_EQ(got[1].payload, (Bytes {42, 0})) << "lower-case length digits";
    }
}

TEST(V4CommandReader, CommandsWrittenToTheLineArriveInOrder)
{
    testsupport::PseudoTerminal line;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Command> commands;
    {
        v4peer::V4CommandReader reader(line.masterFd(), [&](const Command& c) {
            std::lock_guard<std::mutex> lock(mutex);
            commands.push_back(c);
            arrived.notify_all();
        });
        Bytes bytes;
        for (std::uint8_t i = 0; i < 20; ++i) {
            const Bytes f = framed(i, 41, Bytes(i, i));
            bytes.insert(bytes.end(), f.begin(), f.end());
        }
        // As the program writes them: into the slave side.
        const int program = ::open(line.slavePath().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(program, 0);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(program, bytes.data() + done, bytes.size() - done);
            ASSERT_TRUE(n > 0 || errno == EINTR || errno == EAGAIN);
            done += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        ::close(program);
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(10), [&] { return commands.size() == 20; }));
    }
    for (std::uint8_t i = 0; i < 20; ++i) {
        EXPECT_EQ(commands[i].type, i);
        EXPECT_EQ(commands[i].payload, Bytes(i, i));
    }
}

} // namespace
