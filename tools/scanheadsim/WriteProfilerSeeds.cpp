// Writes fuzz seeds from the simulated profiler head's own replies: an
// analog and a digital head on one end of a socket pair answer the host's
// online command and send pings (one- and two-byte samples, appended
// records), aux text, hand-controller data and an alive status; the frames
// read at the other end become
//   <reply folder>/<n>: the node-message input of profiler_fuzz_reply
//     (message selector, reply kind, the packet), and
//   <frames folder>/<n>: a serial stream of remv4_fuzz_serial_frames
//     (read size, then the '@'-framed packets as the line carried them).
//
//   scanheadsim-write-profiler-seeds <reply folder> <frames folder>

#include "ScanHeadSim.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <poll.h>
#include <string>
#include <vector>

namespace {

using scanheadsim::Bytes;

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What the head sent until it has been quiet for a while.
Bytes drain(int fd)
{
    Bytes all;
    std::uint8_t buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            return all;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return all;
        all.insert(all.end(), buffer, buffer + n);
    }
}

// The '@'-framed packets of a stream, without their frame heads.
std::vector<Bytes> packetsOf(const Bytes& stream)
{
    std::vector<Bytes> packets;
    std::size_t at = 0;
    while (at + 5 <= stream.size()) {
        if (stream[at] != '@') {
            ++at;
            continue;
        }
        const std::size_t length = std::stoul(std::string(stream.begin() + at + 1, stream.begin() + at + 5), nullptr, 16);
        if (at + 5 + length > stream.size())
            break;
        packets.emplace_back(stream.begin() + at + 5, stream.begin() + at + 5 + length);
        at += 5 + length;
    }
    return packets;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <reply folder> <frames folder>\n", argv[0]);
        return 2;
    }
    int seed = 0;
    for (const auto kind : {scanheadsim::HeadKind::ProfilerAnalog, scanheadsim::HeadKind::ProfilerDigital}) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
            return 1;
        Bytes stream;
        {
            scanheadsim::ScanHeadSim head(ends[0], 15, kind);
            const Bytes online = scanheadsim::ScanHeadSim::frame(15, 16, {});
            (void)!::write(ends[1], online.data(), online.size());
            stream = drain(ends[1]);
            scanheadsim::ProfilerPing ping;
            for (int i = 0; i < 40; ++i)
                ping.samples.push_back(static_cast<std::uint8_t>(i * 5));
            head.sendProfilerPing(ping);
            ping.twoByteSamples = true;
            ping.channel2 = true;
            ping.appended = {scanheadsim::appendedRecord(5, {1, 2, 3}), scanheadsim::appendedRecord(5, {4})};
            head.sendProfilerPing(ping);
            head.sendAuxText("$SBP,12.5*00");
            head.sendRemoteControl(0x0080, {3, -2, 1, 0, 0});
            head.sendAliveFlags(0x80);
            head.sendFpgaCalibration();
            const Bytes rest = drain(ends[1]);
            stream.insert(stream.end(), rest.begin(), rest.end());
        }
        ::close(ends[0]);
        ::close(ends[1]);
        for (const Bytes& packet : packetsOf(stream)) {
            // The node's message of each reply: V4 reply kind 3, V4 status, or hand-controller data.
            const std::uint8_t type = packet.size() > 5 ? packet[5] : 0;
            const std::uint8_t selector = type == 0x0A ? 1 : type == 11 ? 3 : 0;
            const std::uint8_t replyKind = type == 11 ? 8 : 3;
            Bytes input{selector, replyKind};
            input.insert(input.end(), packet.begin(), packet.end());
            writeFile(std::string(argv[1]) + "/sim-" + std::to_string(seed++), input);
        }
        Bytes frames{16};
        frames.insert(frames.end(), stream.begin(), stream.end());
        writeFile(std::string(argv[2]) + "/profiler-sim-" + std::to_string(seed++), frames);
    }
    return 0;
}
