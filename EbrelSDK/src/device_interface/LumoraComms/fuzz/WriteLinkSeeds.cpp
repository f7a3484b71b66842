// Writes the seed inputs of the serial-link, hub, firmware and modifier
// fuzz targets from the simulators' own output and the library's writers:
// the serial sonar simulator's line bytes and negotiation answers as a host
// reads them off a pseudo-terminal, the sonar simulator's hub messages and
// pings, scrambled and plain firmware files, and modifier files.
//
//   lmr_fuzz_write_link_seeds <the fuzz folder holding the targets' folders>

#include "BaudNegotiationInput.h"
#include "HubReceiveInput.h"
#include "SerialFramesInput.h"
#include "SonarReceiveInput.h"

#include "firmware/FirmwareImage.h"
#include "firmware/FirmwareSettings.h"
#include "modifiers/ModifierFile.h"
#include "serial/NegotiateComm.h"
#include "serial/SerialFrame.h"

#include "SerialSonarSim.h"
#include "sonarsim/HubMessages.h"
#include "sonarsim/PingScript.h"
#include "sonarsim/StatusMessages.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace lmr::fuzz;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// The stream cannot make folders, so the corpus folder is created first; one that exists is left
// as it is. A second run replaces files of the same name, and binary mode keeps newline bytes
// unchanged.
void writeFile(const fs::path& folder, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(folder);
    std::ofstream out(folder / ("seed-" + name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ---- a pseudo-terminal with the serial sonar simulator on its far side ----

class Pty {
public:
    // The slave end plays the host and the master end goes to the simulator. The slave has to be
    // granted and unlocked before it can be opened, and O_NOCTTY keeps either end from becoming
    // the process's controlling terminal.
    Pty()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY);
        if (m_slave < 0)
            throw std::runtime_error("no pseudo-terminal slave");
        // Raw mode matters because the link is binary: in the default mode the terminal would echo
        // bytes, turn carriage returns into newlines, act on control characters and hold input
        // back until a line ends.
        termios raw{};
        tcgetattr(m_slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_slave, TCSANOW, &raw);
        tcgetattr(m_master, &raw);
        cfmakeraw(&raw);
        tcsetattr(m_master, TCSANOW, &raw);
    }
    ~Pty()
    {
        ::close(m_slave);
        ::close(m_master);
    }
    // Lends the descriptor; this object still closes it. A simulator that uses it therefore has to
    // be gone before the Pty is, which both users below get from scope or declaration order.
    int master() const { return m_master; }

    void write(const Bytes& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_slave, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                throw std::runtime_error("cannot write to the simulator");
            done += static_cast<size_t>(n);
        }
    }
    // What arrived within the time, in the reads it came in.
    std::vector<Bytes> readFor(std::chrono::milliseconds time)
    {
        // Waits out the full time even when bytes come early, since a pause does not show whether
        // the simulator has finished. The read boundaries are kept because writeSerialSeeds
        // records them.
        std::vector<Bytes> reads;
        const auto end = std::chrono::steady_clock::now() + time;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return reads;
            pollfd fd{m_slave, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
                continue;
            uint8_t buffer[4096];
            const ssize_t n = ::read(m_slave, buffer, sizeof buffer);
            if (n > 0)
                reads.emplace_back(buffer, buffer + n);
        }
    }

private:
    int m_master = -1;
    int m_slave = -1;
};

// The payloads of the frames in a byte stream, CRC checked.
class Frames : public rdx::IDecode {
public:
    int32_t decode(const uint8_t* payload, uint32_t length, uint16_t, bool) override
    {
        payloads.emplace_back(payload, payload + length);
        return 0;
    }
    std::vector<Bytes> payloads;
};

// One parser sees the reads in order, so a frame split over two reads can still be put together.
// The parser lives for one call: reads that share a frame have to be passed together.
std::vector<Bytes> payloadsOf(const std::vector<Bytes>& reads)
{
    Frames frames;
    rdx::SerialFrameParser parser(frames);
    for (const Bytes& read : reads)
        parser.parse(read.data(), static_cast<uint32_t>(read.size()));
    return frames.payloads;
}

// ---- serial-link frames ----------------------------------------------------

void writeSerialSeeds(const fs::path& folder)
{
    struct Sending {
        const char* name;
        uint8_t model;
        std::function<void(serialsim::SerialSonarSim&)> send;
    };
    const auto ping = [](uint8_t pingId) {
        sonarsim::PingScript script;
        script.deviceId = sonarinput::SonarId;
        script.pingId = pingId;
        script.beamCount = 32;
        script.endLine = 12;
        return sonarsim::buildPing(script).datagrams;
    };
    // The rows go from a lone status message to whole pings. The noise row puts five unframed
    // bytes between the status and the pings, so that a reader of the seed has to find the next
    // frame start again.
    const Sending sendings[] = {
        {"status-model-31", 31, [](serialsim::SerialSonarSim& s) { s.sendStatus(31, sonarinput::SonarId); }},
        {"status-model-39-full-duplex", 39,
         [](serialsim::SerialSonarSim& s) { s.sendStatus(39, sonarinput::SonarId, 0x0400, 921600); }},
        {"status-turn-and-ping", 31,
         [&](serialsim::SerialSonarSim& s) {
             s.sendStatus(31, sonarinput::SonarId);
             s.giveTurn();
             for (const Bytes& datagram : ping(1))
                 s.sendFrame(datagram);
         }},
        {"two-pings-with-noise", 39,
         [&](serialsim::SerialSonarSim& s) {
             s.sendStatus(39, sonarinput::SonarId);
             s.sendRaw({0xA5, 0xA5, 0x00, 0x13, 0x0A});
             for (uint8_t id : {2, 3})
                 for (const Bytes& datagram : ping(id))
                     s.sendFrame(datagram);
         }},
    };
    for (const Sending& sending : sendings) {
        Pty pty;
        std::vector<Bytes> reads;
        {
            // The simulator has its own block: it is still there while its output is collected for
            // 500 ms, and gone before the terminal closes.
            serialsim::SerialSonarSim sim(pty.master());
            sending.send(sim);
            reads = pty.readFor(std::chrono::milliseconds(500));
        }
        Bytes input;
        // The header holds a position in Models, not the model number: 31 gives 4 and 39 gives 19.
        serialinput::appendHeader(input, sonarinput::modelIndexOf(sending.model == 39 ? 39 : 31), 1);
        // Keeps the reads as they arrived but cuts long ones: a read of 2500 bytes becomes records
        // of 1000, 1000 and 500.
        for (const Bytes& read : reads)
            for (size_t at = 0; at < read.size(); at += 1000)
                serialinput::appendRead(input, 1, Bytes(read.begin() + at, read.begin() + std::min(read.size(), at + 1000)));
        writeFile(folder, sending.name, input);
    }
}

// ---- baud negotiation ------------------------------------------------------

// The host's side of the line: what the negotiator sends goes out framed.
class HostLine final : public rdx::IFtdi {
public:
    explicit HostLine(Pty& pty) : m_pty(pty) {}
    int32_t setBaudRate(uint32_t) override { return 0; }
    int32_t send(const uint8_t* message, uint32_t length) override
    {
        m_pty.write(rdx::buildSerialFrame(message, length));
        return 0;
    }
    void emitStayAlive() override {}

private:
    Pty& m_pty;
};

// The simulator's answers to a negotiation run between it and the library's
// own negotiator, each as a step of the target's input.
Bytes negotiationRun(bool zephal, bool fullDuplex, serialsim::EchoAnswer answer)
{
    // Order matters here: the line refers to the terminal, and the negotiator to the line and the
    // clock, so each is declared before its user and destroyed after it.
    Pty pty;
    HostLine line(pty);
    // The negotiator's clock, in nanoseconds and captured by reference. It moves only in silent
    // rounds, so time spent waiting on the terminal does not count for the negotiator.
    int64_t now = 7'000'000'000;
    std::unique_ptr<rdx::NegotiateComm> negotiator;
    if (zephal)
        negotiator = std::make_unique<rdx::NegotiateZephalComm>(line, fullDuplex, [&now] { return now; });
    else
        negotiator = std::make_unique<rdx::NegotiateR140Comm>(line, fullDuplex, [&now] { return now; });
    Bytes input{static_cast<uint8_t>((zephal ? baudinput::ZephalKind : 0) | (fullDuplex ? baudinput::FullDuplex : 0))};
    serialsim::SerialSonarSim sim(pty.master());
    sim.setHalfDuplex(!fullDuplex);
    sim.setNegotiationScript([answer](uint32_t) { return answer; });
    negotiator->restart(fullDuplex);
    // The bound ends runs whose answers never satisfy the negotiator: 24 rounds of 150 ms take
    // about 3.6 seconds, and the steps gathered so far still make a seed.
    for (int round = 0; round < 24 && !negotiator->finished(); ++round) {
        if (negotiator->state() == rdx::NegotiateComm::WaitStatus)
            sim.sendStatus(zephal ? 39 : 31, sonarinput::SonarId);
        else if (negotiator->state() == rdx::NegotiateComm::WaitTurn)
            sim.giveTurn();
        const std::vector<Bytes> answers = payloadsOf(pty.readFor(std::chrono::milliseconds(150)));
        // Each message goes into the seed and to the live negotiator in the same order, so the
        // seed records the very steps that drove this run.
        for (const Bytes& message : answers) {
            baudinput::appendStep(input, 1, baudinput::Message, message);
            negotiator->onMessage(message.data(), static_cast<uint32_t>(message.size()));
        }
        // Silence: the clock jumps 2.5 seconds and an empty message makes the negotiator look at
        // it. The jump is recorded as a step too, or the seed would lack the timeout that led to
        // the next round.
        if (answers.empty()) {
            now += 2'500'000'000;   // past the negotiator's two-second waits
            baudinput::appendStep(input, 250, baudinput::TimeCheck, {});
            negotiator->onMessage(nullptr, 0);
        }
    }
    return input;
}

// Two kinds, two duplex modes and four answers give 16 files, such as
// seed-model-39-full-corrupt-echo. The runs take real time, since each round waits on the
// terminal.
void writeNegotiationSeeds(const fs::path& folder)
{
    using serialsim::EchoAnswer;
    const std::pair<EchoAnswer, const char*> answers[] = {{EchoAnswer::Echo, "echo"},
                                                          {EchoAnswer::CorruptEcho, "corrupt-echo"},
                                                          {EchoAnswer::OtherRate, "other-rate"},
                                                          {EchoAnswer::AgreeOnly, "agree-only"}};
    for (bool zephal : {false, true})
        for (bool fullDuplex : {false, true})
            for (const auto& [answer, name] : answers)
                writeFile(folder,
                          std::string(zephal ? "model-39-" : "model-31-") + (fullDuplex ? "full-" : "half-") + name,
                          negotiationRun(zephal, fullDuplex, answer));
}

// ---- hub datagrams ---------------------------------------------------------

void writeHubSeeds(const fs::path& folder)
{
    sonarsim::HubStatus status;
    status.header.deviceId = hubinput::HubId;
    status.versionWord = 0x0203;
    status.stateWord = 0x105;
    // Spreads the text over one entry per character, with stamps 100 apart: the 19 characters sent
    // on port 3 get stamps 50000 to 51800.
    const auto line = [](uint8_t port, const std::string& text, uint64_t start) {
        sonarsim::HubSerialData data;
        data.header.deviceId = hubinput::HubId;
        for (size_t i = 0; i < text.size(); ++i)
            data.entries.push_back({port, static_cast<uint8_t>(text[i]), start + 100 * i});
        return sonarsim::encode(data);
    };
    sonarsim::HubSerialAck ack;
    ack.header.deviceId = hubinput::HubId;
    ack.port = 2;
    ack.sequence = 7;
    // The same datagrams go out under three settings, so these files differ in their first byte
    // alone; that byte also ends the file name.
    for (uint8_t settings : {uint8_t(0), uint8_t(hubinput::WithAnyHub | (2u << hubinput::FormatShift)),
                             uint8_t(hubinput::SecondKind)}) {
        // Braces make a vector holding the one settings byte; parentheses would make one of that
        // many zero bytes.
        Bytes input{settings};
        hubinput::appendDatagram(input, 1, sonarsim::encodeHubStatus(status));
        hubinput::appendDatagram(input, 1, line(0, "$GPGGA,120000.00,5000.0000,N,00100.0000,W,1,08,1.0,5.0,M,,,*6C\r\n", 1000));
        hubinput::appendDatagram(input, 5, line(3, "$HEHDT,271.5,T*2B\r\n", 50000));
        hubinput::appendDatagram(input, 1, line(255, "Z", 90000));
        hubinput::appendDatagram(input, 1, sonarsim::encode(ack));
        hubinput::appendDatagram(input, 60, sonarsim::encodeHubStatus(status));
        writeFile(folder, "status-lines-ack-" + std::to_string(settings), input);
    }
    Bytes starting{0};
    status.stateWord = 0x101;
    hubinput::appendDatagram(starting, 1, sonarsim::encodeHubStatus(status, 60));
    hubinput::appendDatagram(starting, 1, sonarsim::encodeHubStatus(status));
    writeFile(folder, "status-short-and-starting", starting);
}

// ---- firmware files --------------------------------------------------------

Bytes imagePattern(size_t length, uint32_t seed)
{
    // A linear congruential generator that wraps at 32 bits: the same length and seed give the
    // same bytes on every run, so running the tool again leaves the image data unchanged.
    Bytes bytes(length);
    uint32_t x = 0x9E3779B9u * (seed + 1u);
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

// A bitstream file's header: preamble, keyed fields with 16-bit big-endian
// lengths, then the keyed 32-bit stream length.
Bytes bitstreamHeader(uint32_t streamLength)
{
    Bytes h{0x00, 0x09, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x00, 0x00, 0x01};
    char key = 'a';
    for (const std::string field : {"top;UserID=0XFFFFFFFF", "7a100tcsg324", "2026/12/17", "05:00:00"}) {
        h.push_back(static_cast<uint8_t>(key++));
        // The length counts the closing zero: the 12 characters of 7a100tcsg324 give 13, stored as
        // 00 0D. The keys run from a to d, which leaves e for the stream length.
        const size_t n = field.size() + 1;
        h.push_back(static_cast<uint8_t>(n >> 8));
        h.push_back(static_cast<uint8_t>(n));
        h.insert(h.end(), field.begin(), field.end());
        h.push_back(0);
    }
    h.push_back('e');
    for (int s = 24; s >= 0; s -= 8)
        h.push_back(static_cast<uint8_t>(streamLength >> s));
    return h;
}

void writeFirmwareSeeds(const fs::path& folder)
{
    // Puts three bytes before the file: the flags, then the region steps low byte first, so 64
    // becomes 40 00. The steps have to fit 16 bits.
    const auto input = [](uint8_t flags, uint32_t regionSteps, const Bytes& file) {
        Bytes bytes{flags, static_cast<uint8_t>(regionSteps), static_cast<uint8_t>(regionSteps >> 8)};
        bytes.insert(bytes.end(), file.begin(), file.end());
        return bytes;
    };
    // A stream that opens with the sync word, so that the warm-boot patch finds its place.
    Bytes stream{0xFF, 0xFF, 0xFF, 0xFF, 0xAA, 0x99, 0x55, 0x66};
    const Bytes body = imagePattern(1500, 3);
    stream.insert(stream.end(), body.begin(), body.end());
    Bytes bitstream = bitstreamHeader(static_cast<uint32_t>(stream.size()));
    bitstream.insert(bitstream.end(), stream.begin(), stream.end());

    // Nine lead bytes, then the whole bitstream. The scrambling covers both and works on this
    // copy, so the plain bitstream is still there for the seeds below.
    Bytes rqz{'R', 'Q', 'Z', 1, 2, 3, 4, 5, 6};
    rqz.insert(rqz.end(), bitstream.begin(), bitstream.end());
    lmr::unscramble(rqz.data(), rqz.size(), 0, lmr::FirmwareSettings::defaultKey());   // scrambling is the same XOR

    writeFile(folder, "plain-image", input(16, 64, imagePattern(2048, 1)));
    writeFile(folder, "bitstream-skipped-patched", input(2 | 4 | 16, 64, bitstream));
    writeFile(folder, "bitstream-marked", input(2 | 8, 64, bitstream));
    writeFile(folder, "rqz-bitstream", input(1 | 2 | 4 | 16, 64, rqz));
    writeFile(folder, "rqz-larger-than-its-region", input(1 | 2, 8, rqz));
}

// ---- modifier files --------------------------------------------------------

void writeModifierSeeds(const fs::path& folder)
{
    // A writable array, since mkstemp replaces the X's in place. The descriptor is closed at once
    // because the file is then used by name.
    char name[] = "/tmp/halvorn-modifier-seed-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return;
    ::close(fd);
    // The library writes modifier files to a path, so the bytes take a detour through the
    // temporary file. Reading in binary mode keeps line-end bytes in the data as written.
    const auto fileOf = [&name](const lmr::ModifierSets& sets) {
        lmr::writeModifierFile(name, sets);
        std::ifstream in(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto sets = std::make_unique<lmr::ModifierSets>();
    (*sets)[0].address = 0x800000;
    (*sets)[0].data = imagePattern(64, 5);
    writeFile(folder, "one-set", fileOf(*sets));
    (*sets)[1].address = 0x9FE000;
    (*sets)[1].data = {'\n', '\r', ' ', 0, 0xFF, '\t', '7'};
    (*sets)[2].address = 0xA00000;
    (*sets)[2].data = imagePattern(300, 6);
    // Set 0 is still filled from the first seed, so this file holds three sets. The second one's
    // data has newline, blank and zero bytes, which a reader working by lines or strings could
    // take for separators.
    writeFile(folder, "three-sets-with-line-ends", fileOf(*sets));
    std::remove(name);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lmr_fuzz_write_link_seeds <fuzz folder>\n");
        return 2;
    }
    const fs::path root(argv[1]);
    // The folder names are fixed per target, and writeFile makes those that do not exist yet.
    writeSerialSeeds(root / "serial_frames" / "corpus");
    writeNegotiationSeeds(root / "baud_negotiation" / "corpus");
    writeHubSeeds(root / "hub_receive" / "corpus");
    writeFirmwareSeeds(root / "firmware_image" / "corpus");
    writeModifierSeeds(root / "modifier_file" / "corpus");
    return 0;
}
