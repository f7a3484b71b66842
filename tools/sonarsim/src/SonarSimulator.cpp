/*
 * Simulates sonars and hubs over loopback UDP: a background thread records and answers commands
 * and sends periodic status, while the public methods change device state, wait for recorded
 * messages and send pings from the caller's thread. stateMutex guards the devices, recordMutex the
 * message record, faultsMutex the ping faults and socketsMutex the sockets; code holds one of them
 * at a time, copying what it needs before it takes the next. Script pings are kept with their
 * sonar so that later retry requests can be answered. Sending needs a prior start(), and stop()
 * joins the thread before closing sockets.
 */
#include "sonarsim/SonarSimulator.h"

#include "DeviceMemory.h"
#include "PingMemory.h"
#include "UploadResponder.h"
#include "UdpSocket.h"

#include <optional>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace sonarsim {

MessagePredicate ofType(uint8_t t)
{
    return [t](const ReceivedMessage& m) { return m.type() == t; };
}

// Matches on type and id alone, not on the address the message was sent to, unlike
// addressedSonar().
MessagePredicate ofTypeAndId(uint8_t t, uint16_t id)
{
    return [t, id](const ReceivedMessage& m) { return m.type() == t && m.deviceId() == id; };
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kDefaultAddress = 0x7F000001;
// Bounds what run() takes from one socket per pass. The rest stays queued in the kernel, and
// poll() reports that socket ready again on the next pass.
constexpr int kDatagramsPerPass = 8;

// Entries are added in the Impl constructor and not removed later, so references into the map stay
// valid for the simulator's life. The contents are guarded by stateMutex.
struct SonarState {
    SimulatedSonar config;
    uint32_t address = 0;
    // Uptime is this base plus the time since uptimeBaseTime, so the two must be set together.
    // With a base of 5000000 and 2 s gone by, a status reports 7000000 microseconds.
    uint64_t uptimeBase = 0;
    Clock::time_point uptimeBaseTime;
    // Runs last in statusOfLocked() with stateMutex held, so it can replace any field but must not
    // call simulator methods that take that mutex.
    std::function<void(SonarStatus&)> override;
    DeviceMemory memory;
    PingMemory pings;
    UploadResponder uploads;
    // Empty until a decodable ping configuration reaches answerPingCommand(); clearReceived() does
    // not reset it.
    std::optional<PingConfig> latestPingConfig;
};

struct HubState {
    SimulatedHub config;
    uint32_t address = 0;
    DeviceMemory memory;
};

// Devices with the same channel and address share one listener, and the id in the message tells
// them apart.
struct Listener {
    Channel channel;
    std::unique_ptr<UdpSocket> socket;
};

} // namespace

// sonar(), hub(), memoryOf(), addressedSonar(), answerPingCommand() and the methods with Locked in
// their name expect the caller to hold stateMutex. scriptFor() and sendPingDatagrams() take it
// themselves, and as std::mutex is not recursive, they must be called without it.
class SonarSimulator::Impl {
public:
    explicit Impl(SimulatorConfig c);
    ~Impl() { stop(); }

    void start();
    void stop();
    void run();

    SonarStatus statusOfLocked(const SonarState& s, uint8_t sourceNode, Clock::time_point now) const;
    HubStatus hubStatusOfLocked(const HubState& h) const;
    SonarState& sonar(uint16_t id);
    // The sonar a datagram on the sonar channel is for: its id, at its address.
    SonarState* addressedSonar(const ReceivedMessage& message);
    // The script with the sonar's id filled in and its load toggles applied.
    PingScript scriptFor(uint16_t sonarId, PingScript script);
    HubState& hub(uint16_t id);
    DeviceMemory& memoryOf(uint16_t id);
    const UdpSocket& socketFor(Channel channel, uint32_t address);
    void sendAllStatus();
    void sendFrom(Channel channel, uint32_t fromAddress, const Bytes& datagram);
    void transmit(Channel channel, uint32_t fromAddress, const Bytes& datagram);
    void handleDatagram(const Listener& listener, Datagram datagram);
    void answerPingCommand(SonarState& s, const ReceivedMessage& message, std::vector<Bytes>& replies);
    PingRunResult sendPingDatagrams(uint16_t sonarId, std::shared_ptr<const BuiltPing> ping);

    SimulatorConfig config;
    uint32_t hostAddress = 0;
    std::map<uint16_t, SonarState> sonars;
    std::map<uint16_t, HubState> hubs;
    CommandHandler commandHandler;
    RetryAnswering retryAnswering;
    // Atomic because the simulator thread adds to them under stateMutex while the public getters
    // read them without a lock.
    std::atomic<std::size_t> linesResent { 0 };
    std::atomic<std::size_t> tailsResent { 0 };

    mutable std::mutex stateMutex;   // device states, handler, configuration changes
    mutable std::condition_variable uploadsChanged;   // with stateMutex: a block was captured
    mutable std::mutex recordMutex;
    mutable std::condition_variable recordChanged;
    std::vector<ReceivedMessage> records;

    // Taken alone, before socketsMutex: the faults on the ping datagrams' way.
    mutable std::mutex faultsMutex;
    std::unique_ptr<FaultyDatagrams> faults;
    // Counts of the fault set last replaced, so that faultCounts() still has an answer after
    // faults are switched off.
    FaultCounts lastFaultCounts;

    std::mutex socketsMutex;   // guards the listener list against start/stop
    std::vector<Listener> listeners;
    // Senders for addresses that no listener has, made on first use by socketFor() and kept until
    // stop().
    std::map<uint32_t, std::unique_ptr<UdpSocket>> extraSenders;
    std::thread thread;
    // stop() writes to this eventfd so that a sleeping poll() returns at once. It is -1 while
    // stopped.
    int wakeFd = -1;
    std::atomic<bool> isRunning { false };
    std::atomic<std::size_t> statusSent { 0 };
};

// Fills the device maps but opens no socket; that is left to start(). An id of 0, an id used twice
// among the sonars or twice among the hubs, or an address requireLoopback() rejects throws here. A
// sonar and a hub may share an id. Zero has to stay free because a script with deviceId 0 asks for
// the sonar's own id to be filled in.
SonarSimulator::Impl::Impl(SimulatorConfig c)
    : config(std::move(c))
{
    hostAddress = requireLoopback(config.hostAddress);
    const auto now = Clock::now();
    for (const auto& s : config.sonars) {
        if (s.id == 0)
            throw std::invalid_argument("a simulated sonar needs a non-zero id");
        SonarState state;
        state.config = s;
        state.address = requireLoopback(s.address);
        state.uptimeBase = s.uptimeStartMicroseconds;
        state.uptimeBaseTime = now;
        if (!sonars.emplace(s.id, std::move(state)).second)
            throw std::invalid_argument("sonar id given twice: " + std::to_string(s.id));
    }
    for (const auto& h : config.hubs) {
        if (h.id == 0)
            throw std::invalid_argument("a simulated hub needs a non-zero id");
        HubState state;
        state.config = h;
        state.address = requireLoopback(h.address);
        if (!hubs.emplace(h.id, std::move(state)).second)
            throw std::invalid_argument("hub id given twice: " + std::to_string(h.id));
    }
}

// Collects the sockets in a local list first, so an exception while opening one closes those
// already open and leaves the simulator stopped. A call while running does nothing. Starting again
// after stop() puts each sonar's uptime back to its configured start.
void SonarSimulator::Impl::start()
{
    if (isRunning)
        return;
    std::vector<Listener> opened;
    // Skips an address already opened for the channel, so two sonars at one address, or a sonar at
    // the default address, do not bind the same port twice.
    auto listen = [&](Channel channel, uint32_t address, uint16_t port) {
        for (const auto& l : opened)
            if (l.channel == channel && l.socket->address() == address)
                return;
        opened.push_back({ channel, std::make_unique<UdpSocket>(address, port) });
    };
    {
        std::lock_guard lock(stateMutex);
        // The default loopback address always listens, so commands the host
        // sends there are recorded even when the devices live elsewhere.
        listen(Channel::Sonar, kDefaultAddress, config.sonarCommandPort);
        listen(Channel::Hub, kDefaultAddress, config.hubCommandPort);
        for (const auto& [id, s] : sonars)
            listen(Channel::Sonar, s.address, config.sonarCommandPort);
        for (const auto& [id, h] : hubs)
            listen(Channel::Hub, h.address, config.hubCommandPort);
        const auto now = Clock::now();
        for (auto& [id, s] : sonars) {
            s.uptimeBase = s.config.uptimeStartMicroseconds;
            s.uptimeBaseTime = now;
        }
    }
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0)
        throw std::runtime_error("eventfd failed");
    {
        std::lock_guard lock(socketsMutex);
        listeners = std::move(opened);
    }
    // Set before the thread starts, because run() tests the flag on entry and would otherwise
    // return at once. The listeners must be in place by then too, since run() builds its poll list
    // from them a single time.
    isRunning = true;
    thread = std::thread([this] { run(); });
}

// The exchange lets one caller do the teardown. Its order matters: wake the thread, join it, then
// close the eventfd and the sockets, because run() polls the descriptors and reads the listeners
// without a lock until it ends.
void SonarSimulator::Impl::stop()
{
    if (!isRunning.exchange(false))
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeFd, &one, sizeof one);
    if (thread.joinable())
        thread.join();
    ::close(wakeFd);
    wakeFd = -1;
    std::lock_guard lock(socketsMutex);
    listeners.clear();
    extraSenders.clear();
}

// Each pass sends status if it is due, sleeps in poll() until a datagram or the next status, then
// serves the sockets. fds[0] is the wake descriptor, so fds[i] belongs to listeners[i - 1]; the
// pairing holds because the listener list does not change while the thread runs.
void SonarSimulator::Impl::run()
{
    std::vector<pollfd> fds;
    {
        std::lock_guard lock(socketsMutex);
        fds.push_back({ wakeFd, POLLIN, 0 });
        for (const auto& l : listeners)
            fds.push_back({ l.socket->fd(), POLLIN, 0 });
    }
    auto nextStatus = Clock::now();
    while (isRunning) {
        std::chrono::milliseconds interval;
        {
            // Read anew on each pass, as setStatusInterval() may change it. Zero or less turns
            // periodic status off.
            std::lock_guard lock(stateMutex);
            interval = config.statusInterval;
        }
        int timeoutMs = -1;
        if (interval.count() > 0) {
            const auto now = Clock::now();
            if (now >= nextStatus) {
                sendAllStatus();
                // Keeps a fixed beat when on time and does not pile up missed beats when late.
                // With a 100 ms interval and status due at 1000, sending at 1030 sets the next to
                // 1100. Sending at 1250 sets it to 1250, so one more follows at once and the beat
                // goes on from there.
                nextStatus = std::max(nextStatus + interval, now);
            }
            // The cast cuts off fractions, hence the 1: with 2.7 ms left poll() waits 3 ms, where
            // 2 ms would wake it early and leave it spinning until the time came.
            timeoutMs = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(nextStatus - Clock::now()).count() + 1);
        }
        // Wake at least every 100 ms so that a changed interval takes effect.
        if (timeoutMs < 0 || timeoutMs > 100)
            timeoutMs = 100;
        const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        if (fds[0].revents & POLLIN)
            break;
        // A few datagrams per address and pass: a host that keeps one
        // sonar's port busy must not hold up the other sonars' commands or
        // anybody's status, as it cannot with separate devices.
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            const Listener& listener = listeners[i - 1];
            for (int taken = 0; taken < kDatagramsPerPass; ++taken) {
                auto datagram = listener.socket->receive();
                if (!datagram)
                    break;
                handleDatagram(listener, std::move(*datagram));
            }
        }
    }
}

// Works in a fixed order: record the message, capture an upload block, offer the message to the
// command handler, fall back on the built-in answers, then send the replies. Recording comes
// first, so waitForMessage() also sees commands that nobody answers.
void SonarSimulator::Impl::handleDatagram(const Listener& listener, Datagram datagram)
{
    ReceivedMessage message;
    message.channel = listener.channel;
    message.bytes = std::move(datagram.bytes);
    message.arrival = Clock::now();
    message.fromAddress = datagram.fromAddress;
    message.fromPort = datagram.fromPort;
    message.toAddress = listener.socket->address();
    {
        std::lock_guard lock(recordMutex);
        records.push_back(message);
    }
    recordChanged.notify_all();

    std::optional<UploadKind> upload;
    // Captured before the handler runs and whatever answerCommands says, so uploadBlocks() also
    // shows blocks whose answers are taken over or switched off.
    if (listener.channel == Channel::Sonar) {
        std::lock_guard lock(stateMutex);
        if (SonarState* s = addressedSonar(message)) {
            upload = uploadKindOf(message.type(), s->config.modelCode);
            if (upload)
                s->uploads.capture(*upload, message.bytes);
        }
    }
    if (upload)
        uploadsChanged.notify_all();

    std::vector<Bytes> replies;
    CommandHandler handler;
    {
        std::lock_guard lock(stateMutex);
        // A copy, so setCommandHandler() can replace the handler while this one is still running.
        handler = commandHandler;
    }
    // Called without the state lock, so the handler may use the simulator.
    const bool handled = handler && handler(message, replies);
    // A handler that returns true takes over: its replies are sent and the built-in answers are
    // skipped. Without a handler this branch is taken for every message.
    if (!handled) {
        std::lock_guard lock(stateMutex);
        // With answerCommands off, sonars still answer retry requests and ping configurations;
        // their other commands and the hubs' commands get no built-in answer.
        if (!config.answerCommands && listener.channel == Channel::Sonar) {
            auto it = sonars.find(message.deviceId());
            if (it != sonars.end() && it->second.address == message.toAddress)
                answerPingCommand(it->second, message, replies);
        } else if (config.answerCommands) {
            const uint16_t id = message.deviceId();
            if (listener.channel == Channel::Sonar) {
                auto it = sonars.find(id);
                if (it != sonars.end() && it->second.address == message.toAddress) {
                    auto& s = it->second;
                    // This assignment sets the replies, and the two calls after it are handed the
                    // same list, so it has to come first.
                    const auto outcome = answerCommand(message.bytes, { id, s.config.linkVersion, false }, s.memory);
                    replies = outcome.replies;
                    answerPingCommand(s, message, replies);
                    if (upload)
                        s.uploads.answer(*upload, message.bytes, { id, s.config.linkVersion, false }, replies);
                    if (outcome.restarted) {
                        // A restart counts from 0, not from uptimeStartMicroseconds, which applies
                        // at start().
                        s.uptimeBase = 0;
                        s.uptimeBaseTime = Clock::now();
                    }
                }
            } else {
                auto it = hubs.find(id);
                if (it != hubs.end() && it->second.address == message.toAddress) {
                    auto& h = it->second;
                    replies = answerCommand(message.bytes, { id, h.config.linkVersion, true }, h.memory).replies;
                }
            }
        }
    }
    // Replies go to the configured host address and data port, not to the port the command came
    // from. They leave through the listener's socket, so their source is the address the command
    // was sent to, and they do not pass through the datagram faults.
    const uint16_t port = listener.channel == Channel::Sonar ? config.sonarDataPort : config.hubDataPort;
    for (const auto& reply : replies)
        listener.socket->sendTo(hostAddress, port, reply);
}

// Adds to replies instead of sending, so the datagrams leave after stateMutex is released. A retry
// request is answered from the pings remembered for this sonar. A ping configuration is stored
// and, if the sonar has pingOnConfig, answered with a new ping. A message that does not decode
// adds nothing.
void SonarSimulator::Impl::answerPingCommand(SonarState& s, const ReceivedMessage& message, std::vector<Bytes>& replies)
{
    // Caller holds stateMutex.
    if (message.type() == type::RequestRetry) {
        const auto request = decodeRetryRequest(message.bytes);
        if (!request)
            return;
        auto answer = s.pings.answer(*request, retryAnswering);
        linesResent += answer.lines;
        tailsResent += answer.tails;
        std::move(answer.datagrams.begin(), answer.datagrams.end(), std::back_inserter(replies));
    } else if (message.type() == type::PingConfig) {
        const auto config = decodePingConfig(message.bytes);
        if (!config)
            return;
        // Stored before the pingOnConfig test, so latestPingConfig() also works for sonars that
        // send no ping in return.
        s.latestPingConfig = *config;
        if (!s.config.pingOnConfig)
            return;
        PingScript script = applyPingConfig(*s.config.pingOnConfig, *config);
        script.otherPingWordBits ^= s.uploads.pingWordToggles();
        // The first configuration takes its ping id from the script; later ones count on from
        // there, whatever id the script holds by then. The id moves on before the ping is built,
        // so a configuration that cannot be built still uses one up.
        if (!s.pings.configuredPingIdSet) {
            s.pings.nextConfiguredPingId = script.pingId;
            s.pings.configuredPingIdSet = true;
        }
        script.pingId = s.pings.nextConfiguredPingId;
        s.pings.nextConfiguredPingId = nextPingId(script.pingId);
        if (script.deviceId == 0)
            script.deviceId = s.config.id;
        std::shared_ptr<const BuiltPing> ping;
        try {
            ping = std::make_shared<const BuiltPing>(buildPing(script));
        } catch (const std::invalid_argument&) {
            return;   // a configuration the messages cannot carry gives no ping
        }
        replies.insert(replies.end(), ping->datagrams.begin(), ping->datagrams.end());
        // Comes after the copy into replies, because the move leaves ping null.
        s.pings.remember(std::move(ping));
    }
}

// Sends one ping from the caller's thread. What is remembered is the ping before the faults, so a
// retry is answered from undamaged data. Throws std::logic_error when not running and
// std::out_of_range for an unknown sonar, in both cases before a datagram leaves.
PingRunResult SonarSimulator::Impl::sendPingDatagrams(uint16_t sonarId, std::shared_ptr<const BuiltPing> ping)
{
    if (!isRunning)
        throw std::logic_error("the simulator is not running");
    uint32_t address = 0;
    {
        std::lock_guard lock(stateMutex);
        auto& s = sonar(sonarId);
        address = s.address;
        // Kept before sending, so a retry request racing the last datagram finds it.
        s.pings.remember(ping);
    }
    // Stays empty when no faults are set, and wire then refers to the ping's own datagrams without
    // a copy. The lock is held through apply(), so concurrent pings pass the fault state one after
    // another.
    std::optional<std::vector<Bytes>> mangled;
    {
        std::lock_guard lock(faultsMutex);
        if (faults)
            mangled = faults->apply(ping->datagrams);
    }
    const std::vector<Bytes>& wire = mangled ? *mangled : ping->datagrams;
    PingRunResult result;
    result.pings = 1;
    const uint16_t port = config.sonarDataPort;
    // Held for the whole ping: stop() cannot destroy the socket meanwhile, and status or pings
    // sent by other calls wait until this one is through.
    std::lock_guard lock(socketsMutex);
    const UdpSocket& socket = socketFor(Channel::Sonar, address);
    for (const auto& d : wire) {
        // Counts what is left to send after the faults, so the total can differ from
        // ping->datagrams.size(). Failed sends are included.
        ++result.datagrams;
        if (!socket.sendTo(hostAddress, port, d))
            ++result.sendFailures;
    }
    return result;
}

// Takes the time as a parameter, so statuses made for several nodes in one go start from the same
// uptime.
SonarStatus SonarSimulator::Impl::statusOfLocked(const SonarState& s, uint8_t sourceNode, Clock::time_point now) const
{
    SonarStatus status;
    status.header.linkVersion = s.config.linkVersion;
    status.header.deviceId = s.config.id;
    status.header.source = sourceNode;
    status.versionWord = sourceNode == node::Node2 ? s.config.versionWord : s.config.nodeVersionWord;
    status.ipAddress = s.address;
    status.hostAddress = hostAddress;
    status.modelCode = s.config.modelCode;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - s.uptimeBaseTime).count();
    // Clamped at 0, as a negative difference cast to unsigned would become a huge uptime.
    status.uptimeMicroseconds = s.uptimeBase + static_cast<uint64_t>(std::max<int64_t>(elapsed, 0));
    status.subnetMask = 0xFF000000;
    status.readiness = s.config.readiness;
    status.linkWord = s.config.linkWord;
    status.linkRateWords = s.config.linkRateWords;
    if (s.override)
        s.override(status);
    return status;
}

HubStatus SonarSimulator::Impl::hubStatusOfLocked(const HubState& h) const
{
    HubStatus status;
    status.header.linkVersion = h.config.linkVersion;
    status.header.deviceId = h.config.id;
    status.versionWord = h.config.versionWord;
    status.stateWord = h.config.stateWord;
    return status;
}

SonarState& SonarSimulator::Impl::sonar(uint16_t id)
{
    auto it = sonars.find(id);
    if (it == sonars.end())
        throw std::out_of_range("no simulated sonar " + std::to_string(id));
    return it->second;
}

// A known id at the wrong address also gives null: a message for sonar 5 that arrives at the
// default address is recorded but not answered if sonar 5 lives elsewhere.
SonarState* SonarSimulator::Impl::addressedSonar(const ReceivedMessage& message)
{
    // Caller holds stateMutex.
    auto it = sonars.find(message.deviceId());
    if (it == sonars.end() || it->second.address != message.toAddress)
        return nullptr;
    return &it->second;
}

// Works on its own copy, so the toggles never reach the caller's script. With XOR that matters,
// since applying the same toggles twice would cancel them.
PingScript SonarSimulator::Impl::scriptFor(uint16_t sonarId, PingScript script)
{
    std::lock_guard lock(stateMutex);
    const auto& s = sonar(sonarId);
    if (script.deviceId == 0)
        script.deviceId = sonarId;
    script.otherPingWordBits ^= s.uploads.pingWordToggles();
    return script;
}

HubState& SonarSimulator::Impl::hub(uint16_t id)
{
    auto it = hubs.find(id);
    if (it == hubs.end())
        throw std::out_of_range("no simulated hub " + std::to_string(id));
    return it->second;
}

// Looks among the sonars first, so an id shared by a sonar and a hub means the sonar. An id that
// neither has throws from hub().
DeviceMemory& SonarSimulator::Impl::memoryOf(uint16_t id)
{
    if (auto s = sonars.find(id); s != sonars.end())
        return s->second.memory;
    return hub(id).memory;
}

// Prefers the channel's own listener, then a listener of the other channel at that address, then
// an extra socket on a port the system picks. A datagram thus carries the wanted source address
// even where no device lives. The reference may be used only while socketsMutex is held, since
// stop() destroys the sockets under it.
const UdpSocket& SonarSimulator::Impl::socketFor(Channel channel, uint32_t address)
{
    // Caller holds socketsMutex.
    for (const auto& l : listeners)
        if (l.channel == channel && l.socket->address() == address)
            return *l.socket;
    for (const auto& l : listeners)
        if (l.socket->address() == address)
            return *l.socket;
    auto& extra = extraSenders[address];
    if (!extra)
        extra = std::make_unique<UdpSocket>(address, 0);
    return *extra;
}

void SonarSimulator::Impl::sendFrom(Channel channel, uint32_t fromAddress, const Bytes& datagram)
{
    if (!isRunning)
        throw std::logic_error("the simulator is not running");
    transmit(channel, fromAddress, datagram);
}

// Does not test isRunning, unlike sendFrom(). stop() can clear the flag while run() is still
// sending status, and an exception there would leave the thread function and end the process.
void SonarSimulator::Impl::transmit(Channel channel, uint32_t fromAddress, const Bytes& datagram)
{
    const uint16_t port = channel == Channel::Sonar ? config.sonarDataPort : config.hubDataPort;
    std::lock_guard lock(socketsMutex);
    socketFor(channel, fromAddress).sendTo(hostAddress, port, datagram);
}

// Encodes under stateMutex and sends after releasing it, so state changes need not wait for the
// sockets and the two mutexes are not nested.
void SonarSimulator::Impl::sendAllStatus()
{
    std::vector<std::pair<uint32_t, Bytes>> sonarStatus;
    std::vector<std::pair<uint32_t, Bytes>> hubStatus;
    {
        std::lock_guard lock(stateMutex);
        const auto now = Clock::now();
        for (const auto& [id, s] : sonars)
            for (uint8_t n : s.config.statusNodes)
                sonarStatus.emplace_back(s.address, encodeSonarStatus(statusOfLocked(s, n, now)));
        for (const auto& [id, h] : hubs)
            hubStatus.emplace_back(h.address, encodeHubStatus(hubStatusOfLocked(h)));
    }
    for (const auto& [address, bytes] : sonarStatus) {
        transmit(Channel::Sonar, address, bytes);
        ++statusSent;
    }
    for (const auto& [address, bytes] : hubStatus) {
        transmit(Channel::Hub, address, bytes);
        ++statusSent;
    }
}

// --- public face ---

SonarSimulator::SonarSimulator(SimulatorConfig config)
    : m_impl(std::make_unique<Impl>(std::move(config)))
{
}

// Destroying Impl calls its stop(), so the thread is joined before the members it uses go away.
// unique_ptr needs the complete Impl type here.
SonarSimulator::~SonarSimulator() = default;

void SonarSimulator::start() { m_impl->start(); }
void SonarSimulator::stop() { m_impl->stop(); }
bool SonarSimulator::running() const { return m_impl->isRunning; }
const SimulatorConfig& SonarSimulator::config() const { return m_impl->config; }

void SonarSimulator::setStatusInterval(std::chrono::milliseconds interval)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->config.statusInterval = interval;
}

SonarStatus SonarSimulator::statusOf(uint16_t id, uint8_t sourceNode) const
{
    std::lock_guard lock(m_impl->stateMutex);
    return m_impl->statusOfLocked(m_impl->sonar(id), sourceNode, Clock::now());
}

// Edits a copy and stores it after the check, so a change that throws or touches id or address
// leaves the sonar as it was. Those two are fixed because the map key, the listeners and
// SonarState::address come from them. The change function runs with stateMutex held and must not
// call methods that take it.
void SonarSimulator::modifySonar(uint16_t id, const std::function<void(SimulatedSonar&)>& change)
{
    std::lock_guard lock(m_impl->stateMutex);
    auto& s = m_impl->sonar(id);
    SimulatedSonar changed = s.config;
    change(changed);
    if (changed.id != s.config.id || changed.address != s.config.address)
        throw std::invalid_argument("a running sonar keeps its id and address");
    s.config = changed;
}

void SonarSimulator::setStatusOverride(uint16_t id, std::function<void(SonarStatus&)> override)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->sonar(id).override = std::move(override);
}

// Uptime runs on from the given value until a restart command or a new start() replaces it.
void SonarSimulator::setUptime(uint16_t id, uint64_t microseconds)
{
    std::lock_guard lock(m_impl->stateMutex);
    auto& s = m_impl->sonar(id);
    s.uptimeBase = microseconds;
    s.uptimeBaseTime = Clock::now();
}

void SonarSimulator::sendStatus(uint16_t id)
{
    std::vector<Bytes> datagrams;
    uint32_t address = 0;
    {
        std::lock_guard lock(m_impl->stateMutex);
        const auto& s = m_impl->sonar(id);
        address = s.address;
        const auto now = Clock::now();
        for (uint8_t n : s.config.statusNodes)
            datagrams.push_back(encodeSonarStatus(m_impl->statusOfLocked(s, n, now)));
    }
    for (const auto& d : datagrams) {
        m_impl->sendFrom(Channel::Sonar, address, d);
        ++m_impl->statusSent;
    }
}

// Sends the caller's status as given, without the sonar's configuration or override. An id that no
// sonar has is allowed and goes out from the default address.
void SonarSimulator::sendStatus(const SonarStatus& status, std::size_t size)
{
    uint32_t address = kDefaultAddress;
    {
        std::lock_guard lock(m_impl->stateMutex);
        if (auto it = m_impl->sonars.find(status.header.deviceId); it != m_impl->sonars.end())
            address = it->second.address;
    }
    m_impl->sendFrom(Channel::Sonar, address, encodeSonarStatus(status, size));
    ++m_impl->statusSent;
}

HubStatus SonarSimulator::hubStatusOf(uint16_t id) const
{
    std::lock_guard lock(m_impl->stateMutex);
    return m_impl->hubStatusOfLocked(m_impl->hub(id));
}

// Follows modifySonar(): the change runs on a copy with stateMutex held, and id and address must
// stay the same.
void SonarSimulator::modifyHub(uint16_t id, const std::function<void(SimulatedHub&)>& change)
{
    std::lock_guard lock(m_impl->stateMutex);
    auto& h = m_impl->hub(id);
    SimulatedHub changed = h.config;
    change(changed);
    if (changed.id != h.config.id || changed.address != h.config.address)
        throw std::invalid_argument("a running hub keeps its id and address");
    h.config = changed;
}

void SonarSimulator::sendHubStatus(uint16_t id)
{
    uint32_t address = 0;
    Bytes datagram;
    {
        std::lock_guard lock(m_impl->stateMutex);
        const auto& h = m_impl->hub(id);
        address = h.address;
        datagram = encodeHubStatus(m_impl->hubStatusOfLocked(h));
    }
    m_impl->sendFrom(Channel::Hub, address, datagram);
    ++m_impl->statusSent;
}

void SonarSimulator::sendHubStatus(const HubStatus& status, std::size_t size)
{
    uint32_t address = kDefaultAddress;
    {
        std::lock_guard lock(m_impl->stateMutex);
        if (auto it = m_impl->hubs.find(status.header.deviceId); it != m_impl->hubs.end())
            address = it->second.address;
    }
    m_impl->sendFrom(Channel::Hub, address, encodeHubStatus(status, size));
    ++m_impl->statusSent;
}

// The address need not belong to a device; socketFor() opens an extra sender if no listener has
// it.
void SonarSimulator::sendRaw(const Bytes& datagram, Channel channel, const std::string& fromAddress)
{
    m_impl->sendFrom(channel, requireLoopback(fromAddress), datagram);
}

std::size_t SonarSimulator::statusSentCount() const { return m_impl->statusSent; }

// Returns a copy, so the caller can go through it while the simulator thread records more.
std::vector<ReceivedMessage> SonarSimulator::received() const
{
    std::lock_guard lock(m_impl->recordMutex);
    return m_impl->records;
}

std::vector<ReceivedMessage> SonarSimulator::received(const MessagePredicate& predicate) const
{
    std::vector<ReceivedMessage> out;
    std::lock_guard lock(m_impl->recordMutex);
    std::copy_if(m_impl->records.begin(), m_impl->records.end(), std::back_inserter(out), predicate);
    return out;
}

void SonarSimulator::clearReceived()
{
    std::lock_guard lock(m_impl->recordMutex);
    m_impl->records.clear();
}

// Searches the record before it waits, so an earlier message satisfies it at once; call
// clearReceived() first to wait for a new one. Gives the earliest match, or nullopt after the
// timeout. The predicate runs with recordMutex held, so it must not call received() or other
// methods that take it.
std::optional<ReceivedMessage> SonarSimulator::waitForMessage(const MessagePredicate& predicate,
                                                              std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_impl->recordMutex);
    std::optional<ReceivedMessage> found;
    m_impl->recordChanged.wait_for(lock, timeout, [&] {
        const auto it = std::find_if(m_impl->records.begin(), m_impl->records.end(), predicate);
        if (it == m_impl->records.end())
            return false;
        found = *it;
        return true;
    });
    return found;
}

// Counts matches in the whole record, not just new arrivals. With 2 recorded and count 3, one more
// match ends the wait; count 0 returns true at once.
bool SonarSimulator::waitForCount(const MessagePredicate& predicate, std::size_t count,
                                  std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_impl->recordMutex);
    return m_impl->recordChanged.wait_for(lock, timeout, [&] {
        return static_cast<std::size_t>(std::count_if(m_impl->records.begin(), m_impl->records.end(), predicate)) >= count;
    });
}

void SonarSimulator::setAnswerCommands(bool answer)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->config.answerCommands = answer;
}

void SonarSimulator::setAckStatus(uint16_t id, uint16_t status)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->memoryOf(id).ackStatus = status;
}

// An empty function brings back the built-in answers.
void SonarSimulator::setCommandHandler(CommandHandler handler)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->commandHandler = std::move(handler);
}

Bytes SonarSimulator::readFlash(uint16_t id, uint32_t address, std::size_t length) const
{
    std::lock_guard lock(m_impl->stateMutex);
    return m_impl->memoryOf(id).readFlash(address, length);
}

void SonarSimulator::writeFlash(uint16_t id, uint32_t address, const Bytes& data)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->memoryOf(id).writeFlash(address, data.data(), data.size());
}

void SonarSimulator::setFlashInfoBlock(uint16_t id, uint32_t index, const Bytes& data)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->memoryOf(id).setInfoBlock(index, data);
}

uint32_t SonarSimulator::imageValidMarker(uint16_t id) const
{
    std::lock_guard lock(m_impl->stateMutex);
    return m_impl->memoryOf(id).marker;
}

unsigned SonarSimulator::rebootCount(uint16_t id) const
{
    std::lock_guard lock(m_impl->stateMutex);
    return m_impl->memoryOf(id).reboots;
}

// --- pings ---


BuiltPing SonarSimulator::sendPing(uint16_t sonarId, const PingScript& script)
{
    // scriptFor() runs first, so an unknown sonar throws before a ping is built. A script the
    // messages cannot carry throws std::invalid_argument to the caller here, whereas
    // answerPingCommand() swallows it.
    auto ping = std::make_shared<const BuiltPing>(buildPing(m_impl->scriptFor(sonarId, script)));
    m_impl->sendPingDatagrams(sonarId, ping);
    return *ping;
}

// Copies the ping because it is remembered for retries beyond this call. It goes out without
// scriptFor(), so its device id and load toggles are up to the caller.
PingRunResult SonarSimulator::sendBuiltPing(uint16_t sonarId, const BuiltPing& ping)
{
    return m_impl->sendPingDatagrams(sonarId, std::make_shared<const BuiltPing>(ping));
}

PingRunResult SonarSimulator::sendPings(uint16_t sonarId, const PingScript& first, std::size_t count,
                                        std::chrono::microseconds interval)
{
    PingScript script = first;
    PingRunResult total;
    const auto start = Clock::now();
    for (std::size_t k = 0; k < count; ++k) {
        // Measured from the start, not from the last ping, so time spent building and sending does
        // not add up: at 100 ms, ping k = 3 is due 300 ms after the start. A late ping goes out
        // without sleeping.
        if (interval.count() > 0)
            std::this_thread::sleep_until(start + interval * static_cast<long>(k));
        // Prepared anew for each ping, so uploads that arrive during the run show in the pings
        // after them, while script itself stays free of toggles.
        const auto built = buildPing(m_impl->scriptFor(sonarId, script));
        const auto one = m_impl->sendPingDatagrams(sonarId, std::make_shared<const BuiltPing>(built));
        total.pings += one.pings;
        total.datagrams += one.datagrams;
        total.sendFailures += one.sendFailures;
        script.pingId = nextPingId(script.pingId);
    }
    return total;
}

BuiltH264Ping SonarSimulator::sendH264Ping(uint16_t sonarId, const H264PingScript& script)
{
    H264PingScript s = script;
    if (s.deviceId == 0)
        s.deviceId = sonarId;
    {
        std::lock_guard lock(m_impl->stateMutex);
        // Called for its exception: an unknown sonar throws before the ping is built.
        m_impl->sonar(sonarId);
    }
    BuiltH264Ping ping = buildH264Ping(s);
    sendDatagrams(sonarId, ping.datagrams);
    return ping;
}

// Bypasses both the datagram faults and the memory for retries, so these datagrams leave unchanged
// and cannot be requested again. H.264 pings take this path.
PingRunResult SonarSimulator::sendDatagrams(uint16_t sonarId, const std::vector<Bytes>& datagrams)
{
    uint32_t address = 0;
    {
        std::lock_guard lock(m_impl->stateMutex);
        address = m_impl->sonar(sonarId).address;
    }
    if (!m_impl->isRunning)
        throw std::logic_error("the simulator is not running");
    PingRunResult result;
    std::lock_guard lock(m_impl->socketsMutex);
    const UdpSocket& socket = m_impl->socketFor(Channel::Sonar, address);
    for (const auto& d : datagrams) {
        ++result.datagrams;
        if (!socket.sendTo(m_impl->hostAddress, m_impl->config.sonarDataPort, d))
            ++result.sendFailures;
    }
    return result;
}

// Saves the counts of the outgoing fault set before replacing it. Faults without any effect turn
// the set into null, and pings then go out untouched.
void SonarSimulator::setDatagramFaults(const DatagramFaults& faults)
{
    auto made = faults.any() ? std::make_unique<FaultyDatagrams>(faults) : nullptr;
    std::lock_guard lock(m_impl->faultsMutex);
    if (m_impl->faults)
        m_impl->lastFaultCounts = m_impl->faults->counts();
    m_impl->faults = std::move(made);
}

FaultCounts SonarSimulator::faultCounts() const
{
    std::lock_guard lock(m_impl->faultsMutex);
    return m_impl->faults ? m_impl->faults->counts() : m_impl->lastFaultCounts;
}

void SonarSimulator::setRetryAnswering(const RetryAnswering& answering)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->retryAnswering = answering;
}

// Reads the message record, so clearReceived() empties this list too. Requests that do not decode
// are left out.
std::vector<RetryRequest> SonarSimulator::retryRequests(uint16_t sonarId) const
{
    std::vector<RetryRequest> out;
    for (const auto& m : received(ofTypeAndId(type::RequestRetry, sonarId)))
        if (auto r = decodeRetryRequest(m.bytes))
            out.push_back(*r);
    return out;
}

// Goes by type and id without decoding the requests.
bool SonarSimulator::waitForRetryRequests(uint16_t sonarId, std::size_t count, std::chrono::milliseconds timeout) const
{
    return waitForCount(ofTypeAndId(type::RequestRetry, sonarId), count, timeout);
}

std::size_t SonarSimulator::linesResent() const { return m_impl->linesResent; }
std::size_t SonarSimulator::tailsResent() const { return m_impl->tailsResent; }

std::vector<PingConfig> SonarSimulator::pingConfigs(uint16_t sonarId) const
{
    std::vector<PingConfig> out;
    for (const auto& m : received(ofTypeAndId(type::PingConfig, sonarId)))
        if (auto c = decodePingConfig(m.bytes))
            out.push_back(*c);
    return out;
}

// Kept apart from the record, so it survives clearReceived(). An unknown sonar gives nullopt here,
// not an exception. A configuration taken over by the command handler does not show up.
std::optional<PingConfig> SonarSimulator::latestPingConfig(uint16_t sonarId) const
{
    std::lock_guard lock(m_impl->stateMutex);
    const auto it = m_impl->sonars.find(sonarId);
    if (it == m_impl->sonars.end())
        return std::nullopt;
    return it->second.latestPingConfig;
}

// Returns the earliest recorded configuration, which may have come before the call. The result is
// empty on a timeout and also when that message does not decode.
std::optional<PingConfig> SonarSimulator::waitForPingConfig(uint16_t sonarId, std::chrono::milliseconds timeout) const
{
    const auto m = waitForMessage(ofTypeAndId(type::PingConfig, sonarId), timeout);
    if (!m)
        return std::nullopt;
    return decodePingConfig(m->bytes);
}

} // namespace sonarsim

namespace sonarsim {

// --- uploads ---

void SonarSimulator::setUploadFault(uint16_t sonarId, UploadKind kind, uint8_t node, UploadFault fault)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->sonar(sonarId).uploads.setFault(kind, node, fault);
}

std::vector<Bytes> SonarSimulator::uploadBlocks(uint16_t sonarId, UploadKind kind) const
{
    std::lock_guard lock(m_impl->stateMutex);
    return m_impl->sonar(sonarId).uploads.blocks(kind);
}

bool SonarSimulator::waitForUploadBlocks(uint16_t sonarId, UploadKind kind, std::size_t count,
                                         std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_impl->stateMutex);
    // The reference stays valid while wait_for() releases stateMutex, because sonars are not
    // removed from the map. The lock is held again whenever the blocks are counted.
    const auto& uploads = m_impl->sonar(sonarId).uploads;
    return m_impl->uploadsChanged.wait_for(lock, timeout, [&] { return uploads.blocks(kind).size() >= count; });
}

void SonarSimulator::clearUploadBlocks(uint16_t sonarId)
{
    std::lock_guard lock(m_impl->stateMutex);
    m_impl->sonar(sonarId).uploads.clearBlocks();
}

// Gives the bits that scriptFor() flips in the ping word of the next ping.
uint16_t SonarSimulator::loadToggles(uint16_t sonarId) const
{
    std::lock_guard lock(m_impl->stateMutex);
    return m_impl->sonar(sonarId).uploads.pingWordToggles();
}

} // namespace sonarsim
