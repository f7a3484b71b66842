// Console host of LumoraComms: starts the sonar network, registers a handler
// and prints the sonar status messages and the completed pings it sees.
//
//   lmr-console [--seconds N] [--sonar ID] [--reply-to A.B.C.D] [--mode NAME]
//
// --sonar creates the sonar object of that id, so that it is kept alive with
// stay-alive messages sent to the --reply-to address (default 127.0.0.1).

#include "LumoraComms/LumoraComms.h"

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Set by the signal handler and polled by the loop in main, so a stop takes effect at the next
// loop check.
std::atomic<bool> g_stop{false};
std::atomic<unsigned> g_statusCount{0};
std::atomic<unsigned> g_pingCount{0};

// Low byte first: the bytes 34 12 read as 0x1234. The caller must ensure that offset + 1 lies
// inside the message.
uint16_t le16(const uint8_t* p, size_t offset) { return static_cast<uint16_t>(p[offset] | (p[offset + 1] << 8)); }
uint32_t le32(const uint8_t* p, size_t offset) { return le16(p, offset) | (uint32_t(le16(p, offset + 2)) << 16); }

// Geometry of the ping under way, from its head; the handler runs on one thread.
struct PingGeometry {
    uint16_t beams = 0;
    uint16_t firstLine = 0;
    uint16_t endLine = 0;
};
PingGeometry g_geometry;
// Holds no real ping time until the first tail has arrived, which is why that ping prints no rate.
std::chrono::steady_clock::time_point g_lastPing;

void onPingHead(const uint8_t* head)
{
    g_geometry.firstLine = le16(head, 20);
    g_geometry.endLine = le16(head, 22);
    g_geometry.beams = le16(head, 28);
}

// Combines the tail record with the geometry left by the latest ping head; a tail that comes
// before any head prints zero beams and lines. The rate is the inverse of the time between two
// tails: 0.1 s apart gives about 10.00/s after the cut to five characters.
void onPingTailRecord(const uint8_t* record)
{
    const auto now = std::chrono::steady_clock::now();
    const double interval = std::chrono::duration<double>(now - g_lastPing).count();
    // The post-increment compares the old count, so this is true for the first ping only.
    const bool first = g_pingCount++ == 0;
    g_lastPing = now;
    std::printf("ping id=0x%04X number=%u beams=%u lines=%u lost lines=%u re-requests=%u rate=%s\n", le16(record, 2),
                record[8], g_geometry.beams, unsigned(g_geometry.endLine - g_geometry.firstLine), le32(record, 28),
                le16(record, 14), first ? "-" : (std::to_string(1.0 / interval).substr(0, 5) + "/s").c_str());
}

// The type decides what data points to: raw message bytes for status and ping records, a vector of
// strings for the adapter list. Unlisted types print type and length without touching data.
void onMessage(int32_t type, int32_t length, void* data)
{
    if (type == lmr::handler::SonarStatus) {
        const auto* m = static_cast<const uint8_t*>(data);
        const uint16_t link = le16(m, 94);
        // Reachable is bit 13 of the link word: 0x2003 gives 1, 0x0003 gives 0.
        std::printf("status id=0x%04X node=%u model=%u version=0x%04X link=0x%04X reachable=%u\n", le16(m, 2), m[7],
                    m[25], le16(m, 8), link, (link >> 13) & 1u);
        ++g_statusCount;
    } else if (type == lmr::handler::PingHead) {
        onPingHead(static_cast<const uint8_t*>(data));
        return;
    } else if (type == lmr::handler::PingLine || type == lmr::handler::PingComplete) {
        return;
    } else if (type == lmr::handler::PingTail) {
        onPingTailRecord(static_cast<const uint8_t*>(data));
    } else if (type == lmr::handler::AdapterList) {
        const auto* adapters = static_cast<const std::vector<std::string>*>(data);
        std::printf("adapters %d\n", length);
        for (const auto& adapter : *adapters)
            std::printf("  %s\n", adapter.c_str());
    } else if (type == lmr::handler::ComPortList || type == lmr::handler::ComPortInUse) {
        std::printf("com ports %d\n", length);
    } else {
        std::printf("message type %d length %d\n", type, length);
    }
    // Redirected output is normally block buffered, so flushing here shows each message as it
    // arrives. The branches that print nothing return before it.
    std::fflush(stdout);
}

void onSignal(int) { g_stop = true; }

bool parseAddress(const char* text, uint8_t octets[4])
{
    in_addr address{};
    if (inet_pton(AF_INET, text, &address) != 1)
        return false;
    std::memcpy(octets, &address.s_addr, 4);
    return true;
}

} // namespace

// Exit codes: 0 after a normal run, 1 when the network does not start, 2 for bad arguments.
int main(int argc, char** argv)
{
    // Zero means no time limit; the loop then runs until a signal arrives.
    int seconds = 0;
    uint32_t sonarId = 0;
    std::string mode = "QuillC";
    uint8_t replyTo[4] = {127, 0, 0, 1};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no branch below and ends in the usage
        // message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            seconds = std::atoi(argv[++i]);
        } else if (arg == "--sonar" && hasValue) {
            // Base 0 accepts both 0x3101 and 12545. The mask keeps 16 bits, so 0x13101 also
            // becomes 0x3101; a result of 0 means that no sonar is addressed.
            sonarId = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0)) & 0xFFFF;
        } else if (arg == "--mode" && hasValue) {
            mode = argv[++i];
        } else if (arg == "--reply-to" && hasValue) {
            if (!parseAddress(argv[++i], replyTo)) {
                std::fprintf(stderr, "not an IPv4 address: %s\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: %s [--seconds N] [--sonar ID] [--reply-to A.B.C.D] [--mode NAME]\n", argv[0]);
            return 2;
        }
    }

    // Installed before the network starts, so an interrupt during start-up still leaves through
    // the normal shutdown below.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    char version[256] = {};
    LMR_GetVNumString(version, 254);
    std::printf("Lumora Comms %s\n", version);
    if (!LMR_StartLumoraNetworkWithResult(0)) {
        std::fprintf(stderr, "the sonar network did not start\n");
        LMR_StopLumoraNetwork();
        return 1;
    }
    LMR_SetLumoraSoftwareMode(mode.c_str());
    // The reply address is used only here, so --reply-to has no effect without --sonar.
    if (sonarId != 0) {
        LMRX_UseAltSonarIPAddress(sonarId, replyTo[0], replyTo[1], replyTo[2], replyTo[3], 255, 255, 255, 0);
        LMRX_TxToAltIPAddress(sonarId, 1);
    }
    LMR_SetHandlerFunction(&onMessage);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!g_stop && (seconds == 0 || std::chrono::steady_clock::now() < deadline)) {
        // One stay-alive goes out per pass, roughly every 500 ms. The deadline is checked between
        // sleeps, so a run can last up to about one sleep longer than asked.
        if (sonarId != 0)
            LMRX_SendLumoraStayAlive(sonarId);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }

    // The handler is taken out before the network stops, and the totals are read after both.
    LMR_SetHandlerFunction(nullptr);
    LMR_StopLumoraNetwork();
    std::printf("status messages %u, pings %u\n", g_statusCount.load(), g_pingCount.load());
    return 0;
}
