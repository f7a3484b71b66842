#pragma once
// The far end of a V4 unit's serial line (the master side of a
// pseudo-terminal): a thread of its own reads what the program writes, takes
// the '@'-framed V4 packets out of it ('@', the packet length in 4 hex
// digits, the packet) and hands each one on as a command. Bytes outside a
// frame and frames shorter than a packet head are skipped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace v4peer {

using Bytes = std::vector<std::uint8_t>;

struct Command {
    std::uint8_t type = 0;   // the command code (packet byte 5)
    std::uint8_t node = 0;   // the node it is for (packet byte 7)
    Bytes payload;           // what follows the 8-byte packet head
};

// The commands in a byte stream, fed in pieces as they arrive.
class CommandFrames {
public:
    static constexpr std::size_t kFrameHead = 5;
    static constexpr std::size_t kPacketHead = 8;

    std::vector<Command> take(const std::uint8_t* bytes, std::size_t count);

private:
    Bytes m_pending;
};

class V4CommandReader {
public:
    // `onCommand` runs on the reader's thread, which starts here.
    V4CommandReader(int masterFd, std::function<void(const Command&)> onCommand);
    // Stops the thread; no call of `onCommand` runs after it returns.
    ~V4CommandReader();
    V4CommandReader(const V4CommandReader&) = delete;
    V4CommandReader& operator=(const V4CommandReader&) = delete;

private:
    void readLoop();

    const int m_master;
    std::function<void(const Command&)> m_onCommand;
    CommandFrames m_frames;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace v4peer
