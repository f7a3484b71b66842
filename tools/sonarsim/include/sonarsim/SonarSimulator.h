#pragma once
// A simulated sonar network on loopback: sonars and hubs that send their
// status to the host's ports, record every command the host sends them and
// answer the commands that expect an answer (acknowledgements, flash blocks);
// sonars send scripted pings and resend the lines the host asks for again.
//
// Every address the simulator binds or sends to must lie in 127.0.0.0/8;
// anything else is refused with std::invalid_argument.

#include "sonarsim/DatagramFaults.h"
#include "sonarsim/DeviceMessages.h"
#include "sonarsim/HubMessages.h"
#include "sonarsim/PingScript.h"
#include "sonarsim/StatusMessages.h"
#include "sonarsim/UploadMessages.h"
#include "sonarsim/Wire.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace sonarsim {

struct SimulatedSonar {
    uint16_t id = 0;
    uint8_t modelCode = 29;                  // head type / sonar model code, byte 25 of the status
    std::string address = "127.0.0.1";       // where it is reached and where its datagrams come from
    uint8_t linkVersion = 2;
    uint16_t versionWord = 0x2021;           // firmware version of node 2
    uint16_t nodeVersionWord = 0x2014;       // firmware version of the other nodes
    std::vector<uint8_t> statusNodes { node::Node2 };   // one status per node at each period
    uint64_t uptimeStartMicroseconds = 1000000;        // uptime when the simulator starts
    // Link word: VDSL link up, so the host sees device state 4 (ready).
    uint16_t linkWord = link::Vdsl | link::VdslUp;
    // Rate words at 96, 98, 106, 108: 32 x 32 each, 138.24 Mbit/s both ways.
    std::array<uint16_t, 8> linkRateWords { 0x2020, 0x2020, 0, 0, 0, 0x2020, 0x2020, 0 };
    uint32_t readiness = 0x105;
    // When set, every ping configuration '!' the sonar receives makes it send
    // one ping of this script shaped by the configuration (applyPingConfig),
    // the ping id advancing by one from the script's.
    std::optional<PingScript> pingOnConfig;
};

struct SimulatedHub {
    uint16_t id = 0;
    std::string address = "127.0.0.1";
    uint8_t linkVersion = 2;
    uint16_t versionWord = 0x0100;
    uint32_t stateWord = 0x105;
};

struct SimulatorConfig {
    std::vector<SimulatedSonar> sonars;
    std::vector<SimulatedHub> hubs;
    std::string hostAddress = "127.0.0.1";   // where status and answers go
    uint16_t sonarDataPort = kSonarDataPort;
    uint16_t sonarCommandPort = kSonarCommandPort;
    uint16_t hubDataPort = kHubDataPort;
    uint16_t hubCommandPort = kHubCommandPort;
    // Period of the automatic status messages; zero sends status only on demand.
    std::chrono::milliseconds statusInterval { 1000 };
    bool answerCommands = true;
};

enum class Channel { Sonar, Hub };

struct ReceivedMessage {
    Channel channel = Channel::Sonar;
    Bytes bytes;
    std::chrono::steady_clock::time_point arrival;
    uint32_t fromAddress = 0;   // host order
    uint16_t fromPort = 0;
    uint32_t toAddress = 0;     // the simulated device address it arrived at

    uint8_t type() const { return bytes.empty() ? 0 : bytes[0]; }
    uint16_t deviceId() const { return getU16(bytes.data(), bytes.size(), 2); }
};

using MessagePredicate = std::function<bool(const ReceivedMessage&)>;

// Convenience predicates.
MessagePredicate ofType(uint8_t type);
MessagePredicate ofTypeAndId(uint8_t type, uint16_t deviceId);

// How sonars answer the retry requests '0' of the host. A run request
// (types 1 and 5) resends those lines of the sonar's last ping of that stream
// with bit 15 set, except lines that never arrive; a whole-ping request
// (types 2 and 6) resends the ping's tail, so the host checks it again.
// Independent of setAnswerCommands.
struct RetryAnswering {
    bool answerRuns = true;
    bool answerWholePing = true;
};

// What a run of pings sent.
struct PingRunResult {
    std::size_t pings = 0;
    std::size_t datagrams = 0;
    std::size_t sendFailures = 0;   // datagrams the kernel refused
};

class SonarSimulator {
public:
    explicit SonarSimulator(SimulatorConfig config);
    ~SonarSimulator();
    SonarSimulator(const SonarSimulator&) = delete;
    SonarSimulator& operator=(const SonarSimulator&) = delete;

    // Binds the command ports at 127.0.0.1 and at every device address and
    // starts the thread. Every command is recorded; a device answers only the
    // commands with its id that reach its own address.
    // Throws std::runtime_error when a socket cannot be bound.
    void start();
    void stop();
    bool running() const;
    const SimulatorConfig& config() const;

    // --- status ---
    void setStatusInterval(std::chrono::milliseconds interval);
    // The status the sonar would send now from `sourceNode` (uptime advanced
    // with the clock, overrides applied). Throws std::out_of_range for an unknown id.
    SonarStatus statusOf(uint16_t sonarId, uint8_t sourceNode = node::Node2) const;
    // Lasting changes to what a sonar reports (model code, link word, rates ...).
    void modifySonar(uint16_t sonarId, const std::function<void(SimulatedSonar&)>& change);
    // Lasting override applied to every status the sonar sends from now on;
    // it runs under the simulator's lock and must not call the simulator.
    void setStatusOverride(uint16_t sonarId, std::function<void(SonarStatus&)> override);
    // The uptime continues from this value; a smaller value looks like a restart.
    void setUptime(uint16_t sonarId, uint64_t microseconds);
    // Sends one status per configured node now.
    void sendStatus(uint16_t sonarId);
    // Sends exactly this status, from the address of the sonar with the
    // header's id (127.0.0.1 when the id is not simulated).
    void sendStatus(const SonarStatus& status, std::size_t size = kSonarStatusSize);
    HubStatus hubStatusOf(uint16_t hubId) const;
    void modifyHub(uint16_t hubId, const std::function<void(SimulatedHub&)>& change);
    void sendHubStatus(uint16_t hubId);
    void sendHubStatus(const HubStatus& status, std::size_t size = kHubStatusSize);
    // Any datagram, unchecked, to the host's sonar or hub data port.
    void sendRaw(const Bytes& datagram, Channel channel = Channel::Sonar, const std::string& fromAddress = "127.0.0.1");
    // Number of status datagrams sent so far (periodic and on demand).
    std::size_t statusSentCount() const;

    // --- commands received ---
    std::vector<ReceivedMessage> received() const;
    std::vector<ReceivedMessage> received(const MessagePredicate& predicate) const;
    void clearReceived();
    // Waits for a message (already recorded or arriving within the timeout).
    std::optional<ReceivedMessage> waitForMessage(const MessagePredicate& predicate, std::chrono::milliseconds timeout) const;
    // Waits until at least `count` recorded messages match.
    bool waitForCount(const MessagePredicate& predicate, std::size_t count, std::chrono::milliseconds timeout) const;

    // --- answers ---
    void setAnswerCommands(bool answer);
    // Status word of the 'D' acknowledgements of this device (bits 0..14 mean failure).
    void setAckStatus(uint16_t deviceId, uint16_t status);
    // Called for every command before the built-in answers. A handler that
    // returns true has answered (or chosen silence) itself: each datagram it
    // put into `replies` goes to the host's data port of the channel.
    using CommandHandler = std::function<bool(const ReceivedMessage& command, std::vector<Bytes>& replies)>;
    void setCommandHandler(CommandHandler handler);

    // The simulated flash of a device (erased flash reads 0xFF).
    Bytes readFlash(uint16_t deviceId, uint32_t address, std::size_t length) const;
    void writeFlash(uint16_t deviceId, uint32_t address, const Bytes& data);
    // Information blocks answered to '%'; block 3 starts with the image-valid marker.
    void setFlashInfoBlock(uint16_t deviceId, uint32_t index, const Bytes& data);
    uint32_t imageValidMarker(uint16_t deviceId) const;
    // Number of restarts that '+' commands caused.
    unsigned rebootCount(uint16_t deviceId) const;

    // --- pings ---
    // Builds and sends the script's first pass from the sonar's address and
    // keeps the ping as the sonar's last of its stream, to answer retry
    // requests. A script id of 0 takes the sonar's id. Throws
    // std::out_of_range for an unknown sonar, std::logic_error when stopped.
    BuiltPing sendPing(uint16_t sonarId, const PingScript& script);
    // Sends (and keeps) a ping built before, e.g. the same datagrams a
    // benchmark also feeds to a plain receive loop.
    PingRunResult sendBuiltPing(uint16_t sonarId, const BuiltPing& ping);
    // `count` pings of the script, the ping id advancing by one (mod 255)
    // each ping; a zero interval sends at full speed, otherwise ping k starts
    // k intervals after the first. Runs on the caller's thread.
    PingRunResult sendPings(uint16_t sonarId, const PingScript& first, std::size_t count,
                            std::chrono::microseconds interval = std::chrono::microseconds(0));
    BuiltH264Ping sendH264Ping(uint16_t sonarId, const H264PingScript& script);
    // Any datagrams, in order, from the sonar's address; nothing is kept.
    PingRunResult sendDatagrams(uint16_t sonarId, const std::vector<Bytes>& datagrams);

    // Faults on the way of every ping's first pass from now on (lines resent
    // on request go out unharmed); a value with no chance clears them. The
    // counts start again with each call.
    void setDatagramFaults(const DatagramFaults& faults);
    FaultCounts faultCounts() const;

    void setRetryAnswering(const RetryAnswering& answering);
    // Every retry request '0' this sonar received so far, decoded, in order.
    std::vector<RetryRequest> retryRequests(uint16_t sonarId) const;
    bool waitForRetryRequests(uint16_t sonarId, std::size_t count, std::chrono::milliseconds timeout) const;
    // Lines and tails resent in answer to retry requests so far.
    std::size_t linesResent() const;
    std::size_t tailsResent() const;
    // The ping configurations '!' this sonar received, decoded, in order.
    std::vector<PingConfig> pingConfigs(uint16_t sonarId) const;
    // The last ping configuration the sonar received, if any (kept whatever
    // clearReceived forgets, as a sonar keeps its configuration).
    std::optional<PingConfig> latestPingConfig(uint16_t sonarId) const;
    // The first configuration recorded (clearReceived forgets them).
    std::optional<PingConfig> waitForPingConfig(uint16_t sonarId, std::chrono::milliseconds timeout) const;

    // --- table uploads ---
    // Every addressed node of a sonar answers each upload block it receives
    // (early models: range tables 'W'/'X', modifier 'T'; current models:
    // gain tables 'W'/'X'/'[', rescale 0xD9, beam tables 0xDA), with its
    // mask as the source, while answers are on. Once an early model has
    // acknowledged block 3 of both range tables, or a current model block 3
    // of all three gain tables, bit 14 of the ping word of every ping head
    // it builds from then on flips; after the last modifier block, bit 13.
    // Pings sent from built datagrams are sent as built.
    // How one node answers one kind (node: node::Node2 .. node::Node16;
    // std::invalid_argument otherwise); its block count restarts.
    void setUploadFault(uint16_t sonarId, UploadKind kind, uint8_t node, UploadFault fault);
    // Every block of the kind the sonar received, in order, as received
    // (short ones included), whether answers are on or not.
    std::vector<Bytes> uploadBlocks(uint16_t sonarId, UploadKind kind) const;
    bool waitForUploadBlocks(uint16_t sonarId, UploadKind kind, std::size_t count,
                             std::chrono::milliseconds timeout) const;
    void clearUploadBlocks(uint16_t sonarId);
    // The ping-word bits flipped so far (pingword::TableLoadToggle, ModifierLoadToggle).
    uint16_t loadToggles(uint16_t sonarId) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace sonarsim
