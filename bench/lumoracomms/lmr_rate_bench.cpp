// Highest lossless ping rate of the LumoraComms receive path beside a plain
// recvmmsg loop. A paced sender sends pings of checkable contents to
// 127.0.0.1:52900 at rising ping rates, one sonar and then two sonars
// interleaved; each receiver checks every line it is handed, and a rate
// counts as lossless when every ping arrived whole. A trial whose sender was
// held up by another process (and so sent a burst) is run again, twice at
// most. Run inside a private network namespace:
//
//   tests/support/in-netns.sh build/release/bench/lumoracomms/lmr_rate_bench [options]
//
//   --beams N [512] --lines N [3617]   geometry of every ping, 8-bit samples
//   --rates LIST [20,40,60,80,100,120,150,200]   pings/s of the one-sonar trials
//   --pair-rates LIST [10,20,30,50,75,100]   pings/s of each sonar in the two-sonar trials
//   --seconds S [3]                    length of a trial ...
//   --pings N                          ... or this many pings per sonar instead
//   --batch N [32]                     datagrams per sendmmsg (at most 64)
//   --no-gso                           no segmentation offload: a message per datagram
//   --only plain|library               one receiver only

#include "rate_bench_traffic.h"

#include "LumoraComms/LumoraComms.h"
#include "logger/Logger.h"

#include <boost/log/utility/setup/common_attributes.hpp>

#include <ifaddrs.h>
#include <pthread.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace ratebench;

constexpr uint16_t SonarA = 0x0BEE;
constexpr uint16_t SonarB = 0x0BEF;
constexpr int ReceiveBufferRequest = 16 * 1024 * 1024;   // what LumoraHal asks for its sonar socket
constexpr uint32_t MaxPingsPerTrial = 20000;
constexpr int TriesPerRate = 3;
constexpr double BurstLimit = 3000;   // datagrams: half of what the granted buffer holds of 528-byte lines
constexpr const char* LibraryLogPath = "/tmp/lmr_rate_bench.log";

// ---- options ---------------------------------------------------------------

struct Options {
    Geometry geometry;
    std::vector<double> rates{20, 40, 60, 80, 100, 120, 150, 200};
    std::vector<double> pairRates{10, 20, 30, 50, 75, 100};
    double seconds = 3;
    uint32_t pings = 0;
    uint32_t batch = 32;
    bool segmentation = true;
    bool plain = true;
    bool library = true;
};

double number(const std::string& text, double low, double high, const std::string& name)
{
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !(value >= low && value <= high)) {
        char range[64];
        std::snprintf(range, sizeof range, " takes a number from %g to %g", low, high);
        throw std::invalid_argument(name + range + ", not '" + text + "'");
    }
    return value;
}

std::vector<double> rateList(const std::string& text, const std::string& name)
{
    std::vector<double> rates;
    std::stringstream items(text);
    for (std::string item; std::getline(items, item, ',');)
        rates.push_back(number(item, 0.1, 2000, name));
    if (rates.empty() || rates.size() > 16)
        throw std::invalid_argument(name + " takes 1 to 16 rates");
    std::sort(rates.begin(), rates.end());
    return rates;
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--no-gso") {
            o.segmentation = false;
            continue;
        }
        if (i + 1 >= argc)
            throw std::invalid_argument(name + " needs a value");
        const std::string value = argv[++i];
        if (name == "--beams")
            o.geometry.beams = static_cast<uint16_t>(number(value, 1, sonarsim::kMaxBeams8Bit, name));
        else if (name == "--lines")
            o.geometry.lines = static_cast<uint16_t>(number(value, 1, 0x7FFF, name));
        else if (name == "--rates")
            o.rates = rateList(value, name);
        else if (name == "--pair-rates")
            o.pairRates = rateList(value, name);
        else if (name == "--seconds")
            o.seconds = number(value, 0.1, 30, name);
        else if (name == "--pings")
            o.pings = static_cast<uint32_t>(number(value, 1, MaxPingsPerTrial, name));
        else if (name == "--batch")
            o.batch = static_cast<uint32_t>(number(value, 1, PacedSender::MaxBatch, name));
        else if (name == "--only" && (value == "plain" || value == "library")) {
            o.plain = value == "plain";
            o.library = value == "library";
        } else
            throw std::invalid_argument("unknown option " + name + " " + value);
    }
    return o;
}

// Only loopback exists in a namespace of our own; anywhere else the bench
// would share the host's network, so it does not run there.
bool insidePrivateNamespace()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool onlyLoopback = true;
    for (const ifaddrs* a = list; a; a = a->ifa_next)
        onlyLoopback = onlyLoopback && std::strcmp(a->ifa_name, "lo") == 0;
    ::freeifaddrs(list);
    return onlyLoopback;
}

// Datagrams the kernel dropped, so far, at the UDP sockets bound to `port`
// in this namespace: what a receiver did not take off its socket in time.
uint64_t socketDrops(uint16_t port)
{
    std::FILE* table = std::fopen("/proc/self/net/udp", "r");
    if (!table)
        return 0;
    uint64_t drops = 0;
    char line[512];
    std::fgets(line, sizeof line, table);   // the column names
    while (std::fgets(line, sizeof line, table)) {
        unsigned localPort = 0;
        unsigned long long dropped = 0;
        // sl local_address rem_address st queues tr retrnsmt uid timeout inode ref pointer drops
        if (std::sscanf(line, " %*u: %*x:%x %*x:%*x %*x %*x:%*x %*x:%*x %*x %*u %*u %*u %*u %*s %llu", &localPort,
                        &dropped) == 2 &&
            localPort == port)
            drops += dropped;
    }
    std::fclose(table);
    return drops;
}

// ---- one trial --------------------------------------------------------------

struct TrialPlan {
    double rate = 0;        // pings/s of each sonar
    uint32_t pings = 0;     // per sonar
    uint32_t firstSeq = 0;
    std::vector<uint16_t> sonars;
};

// The checkers of one trial, one per sonar; handed to a receiver's thread.
class Trial {
public:
    Trial(TrialPlan plan, Geometry geometry, const SampleContents& contents) : m_plan(std::move(plan))
    {
        for (uint16_t id : m_plan.sonars)
            m_checkers.emplace_back(id, geometry, contents, m_plan.firstSeq, m_plan.pings);
    }
    PingChecker* checker(uint16_t sonarId)
    {
        for (auto& c : m_checkers)
            if (c.sonarId() == sonarId)
                return &c;
        return nullptr;
    }
    const std::deque<PingChecker>& checkers() const { return m_checkers; }
    template <typename Field>
    uint64_t sum(Field field) const
    {
        uint64_t total = 0;
        for (const auto& c : m_checkers)
            total += (c.*field).value();
        return total;
    }
    bool allWhole() const
    {
        return std::all_of(m_checkers.begin(), m_checkers.end(), [](const auto& c) { return c.allWhole(); });
    }

private:
    TrialPlan m_plan;
    std::deque<PingChecker> m_checkers;   // not movable: they hold atomics
};

// Hands one datagram or one handler record of the ping stream to its sonar's checker.
void check(Trial& trial, uint8_t type, const uint8_t* d, size_t size, uint32_t reportedLostLines = 0)
{
    if (size < sonarsim::kHeaderSize)
        return;
    PingChecker* checker = trial.checker(sonarsim::getU16(d, size, 2));
    if (!checker)
        return;
    if (type == sonarsim::type::PingHead && size >= sonarsim::kPingHeadSize)
        checker->onHead(d[8], sonarsim::getU32(d, size, 12));
    else if (type == sonarsim::type::PingLine && size >= sonarsim::kPingLineHeaderSize)
        checker->onLine(d[9], sonarsim::getU16(d, size, 10) & sonarsim::lineword::IndexMask,
                        d + sonarsim::kPingLineHeaderSize, size - sonarsim::kPingLineHeaderSize);
    else if (type == sonarsim::type::PingTail)
        checker->onTail(d[8], reportedLostLines);
}

class Receiver {
public:
    virtual ~Receiver() = default;
    virtual const char* name() const = 0;
    virtual void begin(const std::shared_ptr<Trial>& trial) = 0;
    // Once the trial's traffic has died down: the receiver's CPU seconds in the trial.
    virtual double end(const SendReport& sent) = 0;
    virtual std::string note() const { return {}; }
};

// ---- receiver A: the plain loop ---------------------------------------------

int boundUdpSocket(uint16_t port, int receiveBuffer)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    timeval timeout{0, 20000};   // so a receive loop sees its stop flag
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        const std::string reason = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(port) + ": " + reason);
    }
    return fd;
}

class PlainReceiver final : public Receiver {
public:
    PlainReceiver() : m_fd(boundUdpSocket(sonarsim::kSonarDataPort, ReceiveBufferRequest)) {}
    ~PlainReceiver() override { ::close(m_fd); }
    const char* name() const override { return "plain recvmmsg loop"; }
    int kernelBuffer() const
    {
        int bytes = 0;
        socklen_t size = sizeof bytes;
        ::getsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, &size);
        return bytes;
    }

    void begin(const std::shared_ptr<Trial>& trial) override
    {
        m_stop = false;
        m_thread = std::thread([this, trial] { receive(*trial); });
    }
    double end(const SendReport&) override
    {
        m_stop = true;
        m_thread.join();
        return m_cpuSeconds;
    }

private:
    static constexpr unsigned Batch = 64;

    void receive(Trial& trial)
    {
        const double cpu0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        std::vector<uint8_t> buffers(Batch * sonarsim::kMaxPingLineSize);
        mmsghdr messages[Batch]{};
        iovec pieces[Batch]{};
        for (unsigned i = 0; i < Batch; ++i) {
            pieces[i] = {buffers.data() + i * sonarsim::kMaxPingLineSize, sonarsim::kMaxPingLineSize};
            messages[i].msg_hdr.msg_iov = &pieces[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        while (!m_stop.load(std::memory_order_relaxed)) {
            const int n = ::recvmmsg(m_fd, messages, Batch, MSG_WAITFORONE, nullptr);
            for (int i = 0; i < n; ++i) {
                const auto* d = static_cast<const uint8_t*>(pieces[i].iov_base);
                check(trial, d[0], d, messages[i].msg_len);
            }
        }
        m_cpuSeconds = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
    }

    int m_fd;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    double m_cpuSeconds = 0;
};

// ---- receiver B: LumoraComms ------------------------------------------------

std::atomic<Trial*> g_libraryTrial{nullptr};

void libraryHandler(int32_t type, int32_t length, void* data)
{
    Trial* trial = g_libraryTrial.load(std::memory_order_acquire);
    const auto* record = static_cast<const uint8_t*>(data);
    if (!trial || !record)
        return;
    if (type == lmr::handler::PingHead) {
        check(*trial, sonarsim::type::PingHead, record, sonarsim::kPingHeadSize);
    } else if (type == lmr::handler::PingLine && length >= 0) {
        check(*trial, sonarsim::type::PingLine, record, sonarsim::kPingLineHeaderSize + static_cast<size_t>(length));
    } else if (type == lmr::handler::PingTail) {
        if (const auto tail = sonarsim::decodeTailRecord(record, sonarsim::kTailRecordSize))
            check(*trial, sonarsim::type::PingTail, record, sonarsim::kTailRecordSize, tail->lostLines);
    }
}

// Stands in for the sonars' command port: counts the library's retry
// requests and answers none, so the library gets no second chance the plain
// loop does not get.
class RetryCounter {
public:
    RetryCounter() : m_fd(boundUdpSocket(sonarsim::kSonarCommandPort, 1 << 20))
    {
        m_thread = std::thread([this] { listen(); });
        pthread_getcpuclockid(m_thread.native_handle(), &m_clock);
    }
    ~RetryCounter()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    uint64_t requests() const { return m_requests; }
    double cpuSeconds() const { return ratebench::cpuSeconds(m_clock); }

private:
    void listen()
    {
        uint8_t request[256];
        while (!m_stop) {
            const ssize_t n = ::recv(m_fd, request, sizeof request, 0);
            if (n >= static_cast<ssize_t>(sonarsim::kHeaderSize) && request[0] == sonarsim::type::RequestRetry)
                ++m_requests;
        }
    }

    int m_fd;
    clockid_t m_clock{};
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_requests{0};
    std::thread m_thread;
};

class LibraryReceiver final : public Receiver {
public:
    LibraryReceiver()
    {
        if (LMR_StartLumoraNetworkWithResult(0) != 1)
            throw std::runtime_error("LumoraComms did not start its network");
        LMR_SetLumoraSoftwareMode("Quill");   // software mode 1: a record per line
        LMR_SetHandlerFunction(&libraryHandler);
    }
    ~LibraryReceiver() override
    {
        g_libraryTrial = nullptr;
        LMR_SetHandlerFunction(nullptr);
        LMR_StopLumoraNetwork();
        LMRX_DeleteSonarID(0);
        m_trials.clear();   // no handler call can reach them any more
    }
    const char* name() const override { return "LumoraComms"; }

    // The sonar talks to 127.0.0.1, where the retry counter listens.
    void addSonar(uint16_t id)
    {
        LMRX_UseAltSonarIPAddress(id, 127, 0, 0, 1, 255, 0, 0, 0);
        LMRX_TxToAltIPAddress(id, 1);
    }

    void begin(const std::shared_ptr<Trial>& trial) override
    {
        m_trials.push_back(trial);   // a late handler call may still look at it
        m_requests0 = m_retries.requests();
        m_process0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        m_main0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        m_retry0 = m_retries.cpuSeconds();
        g_libraryTrial.store(trial.get(), std::memory_order_release);
    }
    // Every thread of the process but the bench's own: the library's.
    double end(const SendReport& sent) override
    {
        g_libraryTrial.store(nullptr, std::memory_order_release);
        m_lastRequests = m_retries.requests() - m_requests0;
        return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - m_process0 - (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - m_main0) -
               (m_retries.cpuSeconds() - m_retry0) - sent.cpuSeconds;
    }
    std::string note() const override { return "retry requests " + std::to_string(m_lastRequests); }

private:
    RetryCounter m_retries;
    std::vector<std::shared_ptr<Trial>> m_trials;
    uint64_t m_requests0 = 0, m_lastRequests = 0;
    double m_process0 = 0, m_main0 = 0, m_retry0 = 0;
};

// ---- trials and ladders -------------------------------------------------------

enum class Verdict { Lossless, Loss, SenderSlow };

struct TrialOutcome {
    TrialPlan plan;
    SendReport sent;
    std::vector<uint64_t> wholePerSonar;
    uint64_t linesLost = 0;
    uint64_t badLines = 0;
    uint64_t kernelDrops = 0;
    double cpuSeconds = 0;
    std::string note;
    int tries = 1;   // trials run at this rate

    double sentRate() const { return sent.seconds > 0 ? sent.pingsSent / sent.seconds : 0; }
    // The sender was held up long enough to catch up with a burst that fills
    // a good part of a receive buffer, which no sonar sends.
    bool senderHeldUp(const Geometry& geometry) const
    {
        const double datagramsPerSecond = plan.rate * geometry.datagramsPerPing() * plan.sonars.size();
        return sent.worstLagSeconds * datagramsPerSecond > BurstLimit;
    }
    // A trial whose sender fell behind the rate says nothing about that rate,
    // unless pings were lost even so.
    Verdict verdict() const
    {
        const bool allWhole = sent.pingsSent == plan.pings &&
                              std::all_of(wholePerSonar.begin(), wholePerSonar.end(),
                                          [&](uint64_t whole) { return whole == plan.pings; });
        if (!allWhole)
            return Verdict::Loss;
        return sentRate() >= 0.97 * plan.rate ? Verdict::Lossless : Verdict::SenderSlow;
    }
};

// Until every ping is whole, or nothing has arrived for a while.
void waitForQuiet(const Trial& trial)
{
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    auto lastChange = Clock::now();
    uint64_t seen = trial.sum(&PingChecker::activity);
    while (!trial.allWhole() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const uint64_t now = trial.sum(&PingChecker::activity);
        if (now != seen) {
            seen = now;
            lastChange = Clock::now();
        } else if (Clock::now() - lastChange > std::chrono::milliseconds(250)) {
            break;
        }
    }
}

TrialOutcome runTrial(Receiver& receiver, const TrialPlan& plan, const Options& options,
                      const SampleContents& contents)
{
    auto trial = std::make_shared<Trial>(plan, options.geometry, contents);
    std::vector<SonarPingStream> streams;
    for (uint16_t id : plan.sonars)
        streams.emplace_back(id, options.geometry);
    const uint32_t segmentSize = options.segmentation ? options.geometry.lineBytes() : 0;
    PacedSender sender(INADDR_LOOPBACK, sonarsim::kSonarDataPort, segmentSize);

    TrialOutcome outcome;
    outcome.plan = plan;
    const uint64_t drops0 = socketDrops(sonarsim::kSonarDataPort);
    receiver.begin(trial);
    std::thread sending([&] {
        outcome.sent = sender.run(streams, contents, PacedRun{plan.rate, plan.pings, plan.firstSeq, options.batch});
    });
    sending.join();
    waitForQuiet(*trial);
    outcome.cpuSeconds = receiver.end(outcome.sent);
    outcome.kernelDrops = socketDrops(sonarsim::kSonarDataPort) - drops0;
    outcome.note = receiver.note();
    for (const auto& c : trial->checkers())
        outcome.wholePerSonar.push_back(c.wholePings.value());
    const uint64_t linesSent = uint64_t{outcome.sent.pingsSent} * options.geometry.lines * plan.sonars.size();
    outcome.linesLost = linesSent - std::min(linesSent, trial->sum(&PingChecker::goodLines));
    outcome.badLines = trial->sum(&PingChecker::badLines);
    return outcome;
}

void printTrialHeading()
{
    std::printf("  %8s %6s %11s %10s %9s %10s %10s %10s %12s %10s\n", "pings/s", "sent", "whole", "lines lost",
                "bad lines", "dropped", "rx us/dg", "tx us/dg", "sent pings/s", "tx lag");
}

const char* verdictText(Verdict v)
{
    switch (v) {
    case Verdict::Lossless: return "lossless";
    case Verdict::Loss: return "LOSS";
    case Verdict::SenderSlow: return "sender too slow";
    }
    return "";
}

void printTrial(const TrialOutcome& t)
{
    std::string whole;
    for (uint64_t w : t.wholePerSonar)
        whole += (whole.empty() ? "" : "+") + std::to_string(w);
    const uint64_t taken = t.sent.datagrams - std::min(t.sent.datagrams, t.kernelDrops);
    const double rxPerDatagram = t.cpuSeconds / static_cast<double>(std::max<uint64_t>(taken, 1));
    const double txPerDatagram = t.sent.cpuSeconds / static_cast<double>(std::max<uint64_t>(t.sent.datagrams, 1));
    std::printf("  %8g %6u %11s %10llu %9llu %10llu %10.3f %10.3f %12.1f %7.1f ms  %s%s%s", t.plan.rate,
                t.sent.pingsSent, whole.c_str(), static_cast<unsigned long long>(t.linesLost),
                static_cast<unsigned long long>(t.badLines), static_cast<unsigned long long>(t.kernelDrops),
                rxPerDatagram * 1e6, txPerDatagram * 1e6, t.sentRate(), t.sent.worstLagSeconds * 1e3,
                verdictText(t.verdict()), t.note.empty() ? "" : "  ", t.note.c_str());
    if (t.sent.refused)
        std::printf("  (%llu datagrams refused by the kernel)", static_cast<unsigned long long>(t.sent.refused));
    if (t.tries > 1)
        std::printf("  (least held-up sender of %d tries)", t.tries);
    std::printf("\n");
    std::fflush(stdout);
}

struct Ladder {
    std::vector<TrialOutcome> trials;
    double highestLossless = 0;   // the highest rate with no loss at it or below it
    double stoppedAt = 0;         // the first rate that was not lossless; 0: none
    Verdict stoppedBy = Verdict::Lossless;
};

Ladder climb(Receiver& receiver, const std::vector<double>& rates, const std::vector<uint16_t>& sonars,
             const Options& options, const SampleContents& contents, uint32_t& nextSeq)
{
    std::printf("%s, %s:\n", receiver.name(), sonars.size() > 1 ? "two sonars interleaved" : "one sonar");
    printTrialHeading();
    Ladder ladder;
    for (double rate : rates) {
        TrialPlan plan;
        plan.rate = rate;
        plan.pings = options.pings ? options.pings
                                   : std::clamp<uint32_t>(static_cast<uint32_t>(std::ceil(rate * options.seconds)),
                                                          1, MaxPingsPerTrial);
        plan.sonars = sonars;
        // A trial whose sender another process held up is run again; the
        // least held-up try counts.
        TrialOutcome trial;
        int tries = 0;
        while (tries < TriesPerRate && (tries == 0 || trial.senderHeldUp(options.geometry))) {
            plan.firstSeq = nextSeq;
            nextSeq += plan.pings;
            TrialOutcome tried = runTrial(receiver, plan, options, contents);
            if (++tries == 1 || tried.sent.worstLagSeconds < trial.sent.worstLagSeconds)
                trial = std::move(tried);
        }
        trial.tries = tries;
        ladder.trials.push_back(trial);
        printTrial(trial);
        if (ladder.stoppedAt != 0)
            continue;
        if (trial.verdict() == Verdict::Lossless) {
            ladder.highestLossless = rate;
        } else {
            ladder.stoppedAt = rate;
            ladder.stoppedBy = trial.verdict();
        }
    }
    return ladder;
}

struct Ladders {
    Ladder one, two;
};

Ladders climbBoth(Receiver& receiver, const Options& options, const SampleContents& contents, uint32_t& nextSeq,
                  LibraryReceiver* library = nullptr)
{
    Ladders result;
    if (library)
        library->addSonar(SonarA);
    result.one = climb(receiver, options.rates, {SonarA}, options, contents, nextSeq);
    if (library)
        library->addSonar(SonarB);
    result.two = climb(receiver, options.pairRates, {SonarA, SonarB}, options, contents, nextSeq);
    return result;
}

std::string rateText(const Ladder& ladder)
{
    if (ladder.trials.empty())
        return "-";
    char text[64];
    if (ladder.stoppedAt == 0)
        std::snprintf(text, sizeof text, "%g+ (no loss)", ladder.highestLossless);
    else
        std::snprintf(text, sizeof text, "%g (%s at %g)", ladder.highestLossless,
                      ladder.stoppedBy == Verdict::Loss ? "loss" : "sender too slow", ladder.stoppedAt);
    return text;
}

// The ratio of the two highest lossless rates, with which way it may be off
// when a receiver never lost a ping.
std::string ratioText(const Ladder& plain, const Ladder& library)
{
    const bool plainExact = plain.stoppedBy == Verdict::Loss;
    const bool libraryExact = library.stoppedBy == Verdict::Loss;
    if (plain.highestLossless == 0 || (!plainExact && !libraryExact))
        return "";
    char text[48];
    std::snprintf(text, sizeof text, "library/plain %s%.2f", plainExact ? (libraryExact ? "" : ">= ") : "<= ",
                  library.highestLossless / plain.highestLossless);
    return text;
}

void printSummary(const char* what, const Ladder& plain, const Ladder& library)
{
    std::printf("  %-24s plain %-28s library %-24s %s\n", what, rateText(plain).c_str(), rateText(library).c_str(),
                plain.trials.empty() || library.trials.empty() ? "" : ratioText(plain, library).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n(see the top of lmr_rate_bench.cpp for the options)\n", e.what());
        return 2;
    }
    if (!insidePrivateNamespace()) {
        std::fprintf(stderr, "run me inside a private network namespace:\n"
                             "  tests/support/in-netns.sh %s ...\n", argv[0]);
        return 2;
    }
    const Geometry& g = options.geometry;
    const bool segmenting =
        PacedSender(INADDR_LOOPBACK, sonarsim::kSonarDataPort, options.segmentation ? g.lineBytes() : 0).segmenting();
    std::printf("%u beams x %u lines, 8-bit samples: %u datagrams per ping, lines of %u bytes\n"
                "sendmmsg batches of %u datagrams, segmentation offload %s; trials of %s\n",
                g.beams, g.lines, g.datagramsPerPing(), g.lineBytes(), options.batch, segmenting ? "on" : "off",
                options.pings ? (std::to_string(options.pings) + " pings").c_str()
                              : (std::to_string(options.seconds).substr(0, 4) + " s").c_str());
    // The library's diagnostics go where an application would send them:
    // to a file, through an asynchronous sink.
    std::remove(LibraryLogPath);
    boost::log::add_common_attributes();
    logger::addFileSink(LibraryLogPath, "SYSLF", logger::severity_level::info);
    std::printf("whole: pings with their head, every line right and their tail; dropped: datagrams the kernel\n"
                "dropped at the receiver's socket; rx, tx us/dg: CPU of the receiver per datagram it took,\n"
                "of the sender per datagram sent; tx lag: the sender's worst delay behind its schedule\n");
    const SampleContents contents(g.beams);
    uint32_t nextSeq = 1;
    Ladders plain, library;
    try {
        if (options.plain) {
            PlainReceiver receiver;
            std::printf("kernel receive buffer: %d bytes (asked for %d)\n\n", receiver.kernelBuffer(),
                        ReceiveBufferRequest);
            plain = climbBoth(receiver, options, contents, nextSeq);
        }
        if (options.library) {
            LibraryReceiver receiver;
            std::printf("\n");
            library = climbBoth(receiver, options, contents, nextSeq, &receiver);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("\nhighest lossless ping rate, pings/s of each sonar (+: no loss up to the highest rate tried):\n");
    printSummary("one sonar:", plain.one, library.one);
    printSummary("two sonars interleaved:", plain.two, library.two);
    if (options.library)
        std::printf("the library's log: %s\n", LibraryLogPath);
    return 0;
}
