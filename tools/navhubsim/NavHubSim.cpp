/*
 * Plays a navigation hub over three local sequenced-packet sockets, so a program can connect, send
 * commands and get reports without hardware. One background thread (serve) accepts clients and
 * reads their bytes; takeBytes cuts these into '@'-framed commands, answer changes the stored
 * state and replies, and the command is then listed for callers waiting on m_changed. The send
 * functions build a packet by byte offset, frame it and hand it to write, which sends on the main
 * socket whichever socket a command came in on. They run on the caller's thread as well as the
 * background one, so m_mutex guards the shared state and m_writeMutex keeps sends in turn. Neither
 * lock may be held when calling a function that takes it again.
 */
#include "NavHubSim.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace navhubsim {

namespace {

constexpr std::size_t kPacketHead = 8;
constexpr std::size_t kFrameHead = 5;
// These three sizes are whole packets, the 8-byte head included, so offsets used with them count
// from the packet's first byte.
constexpr std::size_t kVersionSize = 19;
constexpr std::size_t kFpgaVersionSize = 22;
constexpr std::size_t kFpgaCalibrationSize = 74;
// These three sizes are payloads only: frame() adds the 8-byte head, so offset 84 in a compass
// record is byte 92 of its packet.
constexpr std::size_t kCompassRecordSize = 112;
constexpr std::size_t kGpsRecordSize = 336;
constexpr std::size_t kAhrsRawSize = 64;
// Caps the length a frame may claim. Without it a stray "@FFFF" would make the parser hold back
// later commands until 65535 bytes had come.
constexpr std::size_t kMaxPacket = 4096;

// Callers name T explicitly because it sets how many bytes are written: a plain int literal would
// write four. The caller must keep at + sizeof(T) within the buffer; nothing checks it.
template <typename T>
void put(Bytes& b, std::size_t at, T value)
{
    // memcpy, since many fields lie at odd offsets (a double at 87, for instance) where a cast
    // pointer would be misaligned. The bytes go out in the host's order.
    std::memcpy(b.data() + at, &value, sizeof(T));
}

int hexValue(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Tells a non-digit apart from the digit 0, so the parser can reject a false frame start.
    return -1;
}

// A packet whose payload starts at byte 8.
Bytes packet(std::uint8_t type, std::size_t size)
{
    // The size must be at least 8, as the head is written without a check. Bytes not set later
    // stay zero, which the send functions rely on for unused fields.
    Bytes p(size, 0);
    put<std::uint16_t>(p, 0, static_cast<std::uint16_t>(size));
    p[2] = kHubNode;
    p[3] = 0xFF;
    // Keeps the low 8 bits only: a 20-byte packet gives 15, but a 344-byte position packet gives
    // 339 - 256 = 83. The 16-bit length at byte 0 holds the full size.
    p[4] = static_cast<std::uint8_t>(size - 5);
    p[5] = type;
    p[6] = 0x80;
    p[7] = kHubNode;
    return p;
}

void ensurePrivateDirectory(const std::string& directory)
{
    // Makes the last path component only, so a missing parent directory throws. EEXIST counts as
    // success, which lets a second run use the same directory.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("cannot make " + directory + ": " + std::strerror(errno));
}

} // namespace

Bytes framePacket(const Bytes& p)
{
    // One byte more than the frame head for the terminator snprintf writes; only the five
    // characters are copied out. A 20-byte packet becomes "@0014" and 25 bytes in all.
    char head[kFrameHead + 1];
    std::snprintf(head, sizeof(head), "@%04X", static_cast<unsigned>(p.size()));
    Bytes out(kFrameHead + p.size());
    std::copy(head, head + kFrameHead, out.begin());
    std::copy(p.begin(), p.end(), out.begin() + kFrameHead);
    return out;
}

Bytes frameFrom(std::uint8_t node, std::uint8_t type, const Bytes& payload)
{
    Bytes p = packet(type, kPacketHead + payload.size());
    // packet() has put the hub's node in both places; both must change for the report to come from
    // the other node.
    p[2] = p[7] = node;
    std::copy(payload.begin(), payload.end(), p.begin() + kPacketHead);
    return framePacket(p);
}

Bytes frame(std::uint8_t type, const Bytes& payload)
{
    Bytes p = packet(type, kPacketHead + payload.size());
    std::copy(payload.begin(), payload.end(), p.begin() + kPacketHead);
    return framePacket(p);
}

Bytes fixRecord(const UnitFix& fix)
{
    // The record is itself a whole packet, so its offsets count from the packet's start and it
    // goes to framePacket, not frame, which would add a second head.
    Bytes p = packet(ReportFix, kFixSize);
    p[10] = kHubNode;
    p[19] = fix.replyOk ? 1 : 0;
    put<std::uint16_t>(p, 85, fix.unit);
    put<double>(p, 87, fix.offsetX);
    put<double>(p, 95, fix.offsetY);
    put<double>(p, 103, fix.offsetZ);
    // The same three offsets again in a second set of fields, so both sets agree for whichever the
    // reader uses.
    put<double>(p, 143, fix.offsetX);
    put<double>(p, 151, fix.offsetY);
    put<double>(p, 159, fix.offsetZ);
    // Longitude comes before latitude here, the reverse of the position report.
    put<double>(p, 167, fix.longitude);
    put<double>(p, 175, fix.latitude);
    put<double>(p, 183, fix.depth);
    return p;
}

Bytes defaultAhrsConfig()
{
    Bytes c(kAhrsConfigSize, 0);
    c[46] = '*';
    put<std::uint16_t>(c, 47, 0x0123);
    put<std::uint16_t>(c, 49, 0x4567);
    put<std::uint16_t>(c, 51, 1152);
    put<std::uint16_t>(c, 53, 9);
    const char name[] = "MTi-30-AHRS";
    // Copied without its terminator; the zeros already in the block end the name. The name's slot
    // runs from 165 to 188, just before the firmware bytes at 189.
    std::copy(name, name + sizeof(name) - 1, c.begin() + 165);
    c[189] = 1;
    c[190] = 2;
    c[191] = 3;
    put<std::uint32_t>(c, 192, 45);
    put<std::uint32_t>(c, 196, 6789);
    // Nine low bits set with bit 6 cleared: 0x1FF - 0x40 = 0x1BF.
    put<std::uint16_t>(c, 200, 0x01FF & ~(1u << 6));
    c[210] = 16;
    put<std::uint16_t>(c, 211, 41);
    c[235] = 1;
    return c;
}

Bytes defaultUserConfig()
{
    // Offsets here count from the start of the block, which follows the 8-byte head in a packet:
    // the hub build at 62 travels as packet byte 70.
    Bytes c(kUserConfigSize, 0);
    put<std::uint32_t>(c, 0, 0x123400FFu);
    put<std::uint16_t>(c, 4, 137);        // head version
    c[6] = 15;
    put<std::uint16_t>(c, 14, 4);         // ArcNet baud code
    put<std::uint16_t>(c, 36, 3);         // aux baud code
    c[46] = 0x13;                         // a ZephalNav hub (0x30: the 200 series)
    c[52] = 3;
    c[53] = 1;
    put<std::uint16_t>(c, 62, 412);       // hub build
    c[64] = 6;                            // hub revision
    c[69] = 1;
    c[71] = 1;
    c[134] = 2;
    c[135] = 50;
    c[137] = 1;
    put<std::uint32_t>(c, 138, 20261218); // serial number
    return c;
}

std::string defaultSocketDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset, empty or relative value is passed over, so the sockets never depend on the current
    // directory.
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/halvorn";
    // The user id in the name keeps two users' socket folders apart in the shared /tmp.
    return "/tmp/halvorn-" + std::to_string(::geteuid());
}

std::string commandLine(const Command& command)
{
    static const char* const sockets[] = {"main", "extension", "command"};
    static const char digits[] = "0123456789ABCDEF";
    // The modulo keeps the index inside the three names even for a Socket value outside the enum.
    std::string line = std::string(sockets[static_cast<int>(command.socket) % 3]) + " code " +
                       std::to_string(command.code) + " node " + std::to_string(command.node) + " packet ";
    for (std::uint8_t b : command.packet) {
        line += digits[b >> 4];
        line += digits[b & 0xF];
    }
    return line;
}

// Owns one listening socket, its path in the file system and at most one connected client. The
// destructor closes and unlinks without a lock, so the background thread must have ended first.
struct NavHubSim::Listener {
    std::string path;
    int listening = -1;
    int client = -1;   // guarded by the simulator's mutex

    Listener(const std::string& directory, const char* name) : path(directory + "/" + name)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path must leave room for a terminating zero. A longer one is refused, as cutting it
        // short would bind a different path from the one the program connects to.
        if (path.size() >= sizeof(address.sun_path))
            throw std::runtime_error("socket path too long: " + path);
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        struct stat info {};
        // bind fails on a path that exists, so a leftover socket is removed first. lstat does not
        // follow a symbolic link, and a link or ordinary file is left alone, which then makes bind
        // fail and the constructor throw.
        if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            ::unlink(path.c_str());   // left by an earlier run
        listening = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (listening < 0 || ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listening, 1) != 0) {
            // The reason is saved before close, which may change errno. The descriptor is closed
            // by hand because no destructor runs for an object whose constructor throws.
            const std::string why = std::strerror(errno);
            if (listening >= 0)
                ::close(listening);
            throw std::runtime_error("cannot serve " + path + ": " + why);
        }
    }
    ~Listener()
    {
        if (client >= 0)
            ::close(client);
        ::close(listening);
        ::unlink(path.c_str());
    }
};

NavHubSim::NavHubSim(const std::string& directory) : m_userConfig(defaultUserConfig()), m_ahrsConfig(defaultAhrsConfig())
{
    ensurePrivateDirectory(directory);
    m_main = std::make_unique<Listener>(directory, kMainPipe);
    m_extension = std::make_unique<Listener>(directory, kExtensionPipe);
    m_command = std::make_unique<Listener>(directory, kCommandPipe);
    if (::pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // Started last: serve reads the three listeners and the stop pipe at once, so they must exist
    // before it runs.
    m_thread = std::thread([this] { serve(); });
}

NavHubSim::~NavHubSim()
{
    // One byte on the pipe wakes the poll, which otherwise waits without limit. The join must come
    // before the pipe and the listeners go, since the thread uses their descriptors.
    const char stop = 1;
    (void)::write(m_stop[1], &stop, 1);
    m_thread.join();
    ::close(m_stop[0]);
    ::close(m_stop[1]);
}

void NavHubSim::serve()
{
    std::vector<std::uint8_t> buffer(kMaxPacket * 4);
    // The order must match the Socket enum, as the index is cast to it when bytes are handed on.
    Listener* const listeners[] = {m_main.get(), m_extension.get(), m_command.get()};
    constexpr int kListeners = 3;
    while (true) {
        // The poll list is rebuilt on each turn: slot 0 is the stop pipe, 1 to 3 the listeners,
        // then the connected clients without gaps. With only the main and command clients
        // connected, clientAt is {4, -1, 5}.
        pollfd fds[1 + 2 * kListeners];
        int count = 0;
        fds[count++] = {m_stop[0], POLLIN, 0};
        for (Listener* l : listeners)
            fds[count++] = {l->listening, POLLIN, 0};
        int clients[kListeners];
        int clientAt[kListeners];
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (int i = 0; i < kListeners; ++i)
                clients[i] = listeners[i]->client;
        }
        for (int i = 0; i < kListeners; ++i) {
            clientAt[i] = clients[i] >= 0 ? count : -1;
            if (clients[i] >= 0)
                fds[count++] = {clients[i], POLLIN, 0};
        }
        if (::poll(fds, static_cast<nfds_t>(count), -1) < 0) {
            // A signal only interrupts the wait; other poll errors end the thread, and with it the
            // simulated hub's answers.
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        for (int i = 0; i < kListeners; ++i) {
            if (!(fds[1 + i].revents & POLLIN))
                continue;
            const int accepted = ::accept4(listeners[i]->listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted < 0)
                continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            // One client per socket: a new connection replaces the old one, so a restarted program
            // is served at once.
            if (listeners[i]->client >= 0)
                ::close(listeners[i]->client);
            listeners[i]->client = accepted;
            // Counts connections made, not open ones; it does not go down on a disconnect.
            if (listeners[i] == m_extension.get())
                ++m_extensionConnections;
            m_changed.notify_all();
        }
        for (int i = 0; i < kListeners; ++i) {
            const int at = clientAt[i];
            if (at < 0 || !fds[at].revents)
                continue;
            const ssize_t got = ::recv(fds[at].fd, buffer.data(), buffer.size(), 0);
            // Zero means the peer has closed, and an error is treated the same way.
            if (got <= 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The client may have been replaced in the accept loop above. Its old descriptor
                // is then already closed and the new client must stay.
                if (listeners[i]->client == fds[at].fd) {
                    ::close(listeners[i]->client);
                    listeners[i]->client = -1;
                }
                continue;
            }
            // Called without m_mutex, because the answers it leads to take that lock themselves.
            takeBytes(buffer.data(), static_cast<std::size_t>(got), static_cast<Socket>(i));
        }
    }
}

void NavHubSim::takeBytes(const std::uint8_t* bytes, std::size_t count, Socket socket)
{
    // Bytes are kept between calls, so a frame split over several messages is put together and
    // several frames in one message are each found.
    m_pending.insert(m_pending.end(), bytes, bytes + count);
    std::size_t at = 0;
    std::vector<Command> commands;
    while (true) {
        // Bytes before the next '@' are dropped. With no '@' left, the position ends at the
        // buffer's end, the loop stops and the erase below empties the buffer.
        const auto start = std::find(m_pending.begin() + static_cast<std::ptrdiff_t>(at), m_pending.end(), '@');
        at = static_cast<std::size_t>(start - m_pending.begin());
        if (m_pending.size() - at < kFrameHead)
            break;
        std::size_t length = 0;
        bool hex = true;
        for (std::size_t i = 1; i < kFrameHead; ++i) {
            const int digit = hexValue(m_pending[at + i]);
            hex = hex && digit >= 0;
            length = length * 16 + static_cast<std::size_t>(std::max(digit, 0));
        }
        // A false start costs one byte only, so a real '@' just after it is still found: in
        // "@@0008" the first fails on its digits and the second gives length 8.
        if (!hex || length < kPacketHead || length > kMaxPacket) {
            ++at;
            continue;
        }
        // The frame is not complete yet: its bytes stay in m_pending, from the '@' on, until more
        // arrive.
        if (m_pending.size() - at < kFrameHead + length)
            break;
        const std::uint8_t* p = m_pending.data() + at + kFrameHead;
        Command command;
        command.code = p[5];
        command.node = p[7];
        // The length counts the 8-byte head, so a length of exactly 8 gives an empty payload.
        command.payload.assign(p + kPacketHead, p + length);
        command.socket = socket;
        command.packet.assign(p, p + length);
        commands.push_back(std::move(command));
        at += kFrameHead + length;
    }
    // Erased once after the loop; the commands hold their own copies, so they outlast the buffer's
    // bytes.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    for (const Command& command : commands) {
        // Answered before it is listed: a caller that sees the command sees
        // what it changed (the processing setup, the user block) too.
        answer(command);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back(command);
        }
        m_changed.notify_all();
    }
}

// Runs on the background thread with no lock held. Commands it does not act on, by node or code,
// get no reply but are still listed by takeBytes.
void NavHubSim::answer(const Command& command)
{
    if (command.node == kAhrsNode) {
        answerAhrs(command);
        return;
    }
    if (command.node != kHubNode)
        return;   // the attitude sensor behind the hub is not simulated
    switch (command.code) {
    case CommandNavConfig:
        // A payload of the wrong size gives nothing, and the settings from the last good command
        // stay in force.
        if (const auto processing = navProcessingOf(command.payload)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_processing = processing;
        }
        return;
    case CommandQueryUserConfig:
        sendUserConfig();
        return;
    case CommandUserConfig:
        // A block of another size is ignored without a reply. The inner braces release m_mutex
        // before sendUserConfig, which locks it again through userConfig().
        if (command.payload.size() == kUserConfigSize) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_userConfig = command.payload;
            }
            sendUserConfig();
        }
        return;
    case CommandReboot:
        sendVersion();
        sendUserConfig();
        return;
    case CommandFpgaCalibrate:
        sendFpgaCalibration(true);
        return;
    case CommandFpgaZeroCalibrate:
        sendFpgaCalibration(false);
        return;
    // The AHRS behind the hub, through the hub.
    case CommandAhrsConfigMode:
        sendAhrsNotice(NoticeConfigAck);
        return;
    case CommandResetMfm:
        // Its field mapping starts afresh: it reports the sensor turned once round.
        sendAhrsNotice(NoticeResetMfmAck);
        // The angles step from 3.75 by 7.5 degrees: step 0 gives 3.75, step 47 gives 356.25, and
        // step 48 gives 363.75, the middle of the first 7.5-degree sector again.
        for (int step = 0; step < kCalibrationTurnSteps; ++step)
            sendCalibrationAngles(3.75 + 7.5 * step);
        return;
    case CommandStopAhrsCalibration:
    case CommandWriteAhrsResults:
        sendAhrsNotice(NoticeMfmSuccess);
        return;
    case CommandAbortAhrsCalibration:
        sendAhrsNotice(NoticeMeasurementAck);
        return;
    case CommandDiverAlarmAck:
        // The single payload byte is the unit acknowledged; a repeated acknowledgement is listed
        // again.
        if (command.payload.size() == 1) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_acknowledged.push_back(command.payload[0]);
            }
            // The diver's unit has the acknowledgement: it reports distress acknowledged.
            sendDiverStatus(command.payload[0], 3);
        }
        return;
    default:
        return;
    }
}

void NavHubSim::answerAhrs(const Command& command)
{
    if (command.code == CommandUserConfig) {
        if (command.payload.size() != kAhrsConfigSize)
            return;
        // The lock ends with this branch, before sendAhrsConfig takes it again; std::mutex would
        // not allow a nested lock. A query skips the branch and gets the stored block.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ahrsConfig = command.payload;
    } else if (command.code != CommandQueryUserConfig) {
        return;
    }
    sendAhrsConfig();
}

// Takes m_writeMutex first and holds m_mutex only to read the descriptor, so a slow send does not
// hold up the state readers. With no client on the main socket the report is dropped, not queued.
void NavHubSim::write(const Bytes& bytes)
{
    std::lock_guard<std::mutex> writing(m_writeMutex);
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_main->client;
    }
    // MSG_NOSIGNAL turns a send to a closed peer into an ignored error; a SIGPIPE would by default
    // end the process.
    if (fd >= 0)
        (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

int NavHubSim::extensionConnections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_extensionConnections;
}

bool NavHubSim::extensionConnected() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_extension->client >= 0;
}

// A closed connection counts as connected until the background thread has read its end.
bool NavHubSim::connected() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_main->client >= 0;
}

bool NavHubSim::waitForConnection(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Returns at once if a client is already there, and false on timeout. The condition is needed
    // because m_changed also signals other sockets' connections and received commands.
    return m_changed.wait_for(lock, timeout, [this] { return m_main->client >= 0; });
}

// Gives a copy of the whole list since the start, which is not cleared between calls.
std::vector<Command> NavHubSim::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool NavHubSim::waitForCommand(std::uint8_t code, std::chrono::milliseconds timeout, Command* out) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Runs with m_mutex held, so the list cannot change while it is searched and copied from. The
    // search goes from the newest back, and `out` is left untouched on timeout.
    const auto found = [&] {
        for (auto it = m_received.rbegin(); it != m_received.rend(); ++it)
            if (it->code == code) {
                if (out)
                    *out = *it;
                return true;
            }
        return false;
    };
    // An earlier command of that code satisfies the wait at once. To wait for a further one,
    // compare what received() gives before and after.
    return m_changed.wait_for(lock, timeout, found);
}

Bytes NavHubSim::userConfig() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userConfig;
}

std::vector<std::uint8_t> NavHubSim::acknowledgedUnits() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_acknowledged;
}

bool NavHubSim::interrogates(std::uint16_t unit) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_processing)
        return true;
    // The test unit < 32 comes before the shift, which is undefined for a 32-bit mask from 32 on.
    // The shift binds tighter than the &: with mask 6 (units 1 and 2), unit 2 gives 6 >> 2 & 1 = 1
    // and unit 3 gives 0.
    return !m_processing->offline && unit < 32 && (m_processing->unitMask >> unit & 1u);
}

std::optional<NavProcessing> NavHubSim::processing() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_processing;
}

std::optional<NavProcessing> navProcessingOf(const Bytes& payload)
{
    // This one check keeps the fixed offsets below inside the payload.
    if (payload.size() != kNavConfigSize)
        return std::nullopt;
    // The field's own type decides how many bytes are read, so changing a type in NavProcessing
    // changes the layout read here. The copy also copes with unaligned offsets such as 47.
    const auto at = [&](std::size_t offset, auto& value) { std::memcpy(&value, payload.data() + offset, sizeof value); };
    NavProcessing p;
    at(0, p.unitMask);
    at(4, p.vos);
    at(8, p.range);
    at(12, p.pingRate);
    // Flags are compared with zero and not copied into the bool, for which a byte other than 0 or
    // 1 would not be a valid value.
    p.offline = payload[16] != 0;
    p.sosMode = payload[17];
    at(18, p.fixedVos);
    at(26, p.offsetX);
    at(30, p.offsetY);
    at(34, p.offsetZ);
    at(38, p.rotation);
    p.fixedPlatform = payload[46] != 0;
    at(47, p.latitude);
    at(55, p.longitude);
    at(63, p.height);
    p.positionFilter = payload[71] != 0;
    return p;
}

void NavHubSim::sendAlive(bool asksForConfig)
{
    Bytes p = packet(ReportAlive, 20);
    // Offsets count from the packet's start, so byte 15 is byte 7 of the payload.
    p[15] = asksForConfig ? 0x80 : 0x00;
    write(framePacket(p));
}

void NavHubSim::sendVersion(std::uint8_t major, std::uint32_t middle, std::uint16_t minor)
{
    Bytes p = packet(ReportVersion, kVersionSize);
    p[8] = major;
    put<std::uint32_t>(p, 12, middle);
    put<std::uint16_t>(p, 16, minor);
    p[18] = kHubNode;
    write(framePacket(p));
}

void NavHubSim::sendUserConfig()
{
    // userConfig() returns a copy and has released m_mutex before write takes m_writeMutex, which
    // keeps the lock order.
    write(frame(ReportUserConfig, userConfig()));
}

void NavHubSim::sendAhrsConfig() { write(frameFrom(kAhrsNode, ReportUserConfig, ahrsConfig())); }

void NavHubSim::setAhrsModelName(const std::string& name)
{
    constexpr std::size_t kNameAt = 165, kNameSlot = 24;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The whole slot is cleared first, or a shorter name would keep the tail of the longer one
    // before it. At most 23 characters are then copied, so byte 188 stays zero and ends the name.
    std::fill_n(m_ahrsConfig.begin() + kNameAt, kNameSlot, 0);
    std::copy_n(name.begin(), std::min(name.size(), kNameSlot - 1), m_ahrsConfig.begin() + kNameAt);
}

Bytes NavHubSim::ahrsConfig() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ahrsConfig;
}

void NavHubSim::sendFpgaVersion(std::uint8_t version, std::uint16_t checksum)
{
    Bytes p = packet(ReportFpgaVersion, kFpgaVersionSize);
    p[8] = version;
    put<std::uint16_t>(p, 15, checksum);
    p[17] = version;
    write(framePacket(p));
}

void NavHubSim::sendFpgaCalibration(bool calibrated)
{
    Bytes p = packet(ReportFpgaCalibration, kFpgaCalibrationSize);
    p[8] = calibrated ? 1 : 0;
    p[9] = 4;
    // Two tables of 2-byte entries: values from 10, qualities from 42, each 32 bytes long, ending
    // at 74. Only the first four entries are filled, as byte 9 says; entry 3 lies at 16 and 48.
    for (std::size_t i = 0; i < 4; ++i) {
        put<std::int16_t>(p, 10 + 2 * i, calibrated ? kCalibrationValues[i] : std::int16_t(0));
        put<std::int16_t>(p, 42 + 2 * i, calibrated ? kCalibrationQualities[i] : std::int16_t(0));
    }
    write(framePacket(p));
}

void NavHubSim::sendPing(std::uint32_t pingId)
{
    Bytes payload(4);
    put<std::uint32_t>(payload, 0, pingId);
    write(frame(ReportPing, payload));
}

void NavHubSim::sendFix(const UnitFix& fix) { write(framePacket(fixRecord(fix))); }

void NavHubSim::sendInterrogationStatus(std::uint32_t status)
{
    Bytes payload(8, 0);
    // The status is the second 32-bit word; the first stays zero.
    put<std::uint32_t>(payload, 4, status);
    write(frame(ReportInterrogation, payload));
}

void NavHubSim::sendDiverStatus(std::uint8_t unit, std::uint8_t status)
{
    // On the wire the status comes before the unit, the reverse of this function's parameters.
    write(frame(ReportDiverStatus, {status, unit, 0, 0, 0}));
}

void NavHubSim::sendHeading(double heading, double pitch, double roll)
{
    Bytes record(kCompassRecordSize, 0);
    put<double>(record, 0, heading);
    // The record holds roll before pitch, while the parameters come as pitch, then roll.
    put<double>(record, 8, roll);
    put<double>(record, 16, pitch);
    record[80] = 1;                      // the heading already holds its offset
    put<std::uint32_t>(record, 84, 0x7); // heading, pitch and roll valid
    write(frame(ReportHeading, record));
}

void NavHubSim::sendAhrsNotice(std::uint32_t flags)
{
    Bytes record(kCompassRecordSize, 0);
    // The same flag word carries the valid bits (0x7) in sendHeading. The notices start at 0x10,
    // so a record sent here marks no angle valid.
    put<std::uint32_t>(record, 84, flags);
    write(frame(ReportHeading, record));
}

void NavHubSim::sendCalibrationAngles(double degrees)
{
    Bytes record(kCompassRecordSize, 0);
    put<double>(record, 0, degrees);   // a heading, so the record is not taken for a notice
    // A quaternion holds half the turn, hence 360 and not 180: 90 degrees gives a half angle of 45
    // and about 0.707 for both q0 and q3. q1 and q2, at 32 and 40, stay zero.
    const double half = degrees * 3.14159265358979323846 / 360.0;
    // q0 (scalar), q1, q2, q3: the turn about the vertical is carried in q3.
    put<double>(record, 24, std::cos(half));
    put<double>(record, 48, std::sin(half));
    put<std::uint32_t>(record, 84, NoticeCalibrationAngles);
    write(frame(ReportHeading, record));
}

void NavHubSim::sendPosition(double latitude, double longitude)
{
    Bytes record(kGpsRecordSize, 0);
    put<double>(record, 0, latitude);
    put<double>(record, 8, longitude);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // Whole seconds since the Unix epoch from the real clock, not from simulated time, so this
    // field differs between runs.
    put<std::int64_t>(record, 304, static_cast<std::int64_t>(now));
    record[312] = 0x3;                   // position valid
    write(frame(ReportPosition, record));
}

// The payload is a constant filler byte; only its length is meant to vary.
void NavHubSim::sendDiagnostics(std::size_t length) { write(frame(ReportDiagnostics, Bytes(length, 0x5A))); }

void NavHubSim::sendAhrsRaw(float magX, float magY, float magZ, float grvX, float grvY, float grvZ)
{
    Bytes record(kAhrsRawSize, 0);
    // The record holds the grv values before the mag values, the reverse of the parameters. Bytes
    // 0 to 11 and 36 to 63 stay zero.
    put<float>(record, 12, grvX);
    put<float>(record, 16, grvY);
    put<float>(record, 20, grvZ);
    put<float>(record, 24, magX);
    put<float>(record, 28, magY);
    put<float>(record, 32, magZ);
    write(frame(ReportAhrsRaw, record));
}

} // namespace navhubsim
