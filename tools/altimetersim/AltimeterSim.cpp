/*
 * Plays an altimeter on a descriptor with two threads of its own. The reader thread collects bytes
 * into lines, takeLine() checks each and passes its body to answer(), which changes settings or
 * firmware state and replies; the pinger thread sends a ping at the set interval, computed from
 * the seabed and the settings in force. Settings, received lines and the firmware image are shared
 * under m_mutex, and m_changed wakes callers of waitFor() and tells the pinger to stop. Replies
 * and pings meet in write(), whose own mutex keeps them whole. The destructor joins both threads
 * before it closes the pipe.
 */
#include "AltimeterSim.h"
#include "NmeaSentences.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace altimetersim {

// Lock order: m_mutex is never held while writing (m_writeMutex) or while
// the observer runs.

namespace {

// Bytes past this length are dropped until the line ends, so input without line ends cannot grow
// the buffer for ever.
constexpr std::size_t kMaxLine = 8192;
constexpr std::uint32_t kMaxBins = 1024;

std::string hexOf(std::uint8_t byte)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0xF]};
}

std::string base64Of(const std::vector<std::uint8_t>& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes make four characters; missing ones count as zero and show as '=', so the single
    // byte FF gives "/w==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t b0 = bytes[i];
        const std::uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const std::uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const std::uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
        out += alphabet[(triple >> 18) & 63];
        out += alphabet[(triple >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(triple >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[triple & 63] : '=';
    }
    return out;
}

std::string millimetresAsMetres(double metres)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", metres);
    return text;
}

// The body of "$body*hh" when the checksum is right.
bool bodyOf(const std::string& line, std::string& body)
{
    // The line comes without its line end; the shortest that can pass has an empty body between
    // '$' and '*'. The checksum is compared as text, so only upper-case digits match.
    if (line.size() < 4 || line[0] != '$' || line[line.size() - 3] != '*')
        return false;
    body = line.substr(1, line.size() - 4);
    return hexOf(static_cast<std::uint8_t>(nmeasim::checksumOf(body))) == line.substr(line.size() - 2);
}

std::vector<std::string> split(const std::string& body)
{
    // Empty fields are kept and an empty body gives one empty field, so callers may take front()
    // without a check.
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = body.find(',', start);
        fields.push_back(body.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

} // namespace

std::vector<SeabedPoint> defaultSeabed()
{
    // A slope up to a ridge at 12.345 m and back down, over a minute.
    return {{0, 20.0}, {20000, 12.345}, {30000, 12.345}, {60000, 20.0}};
}

// The profile repeats with the last point's time as its period and is linear between points: with
// the default one, 70000 ms is 10000 ms into the second round, halfway along the first leg, at
// 16.1725 m. Points must be in rising time order from 0, since the time differences are unsigned.
double altitudeAt(const std::vector<SeabedPoint>& seabed, std::uint64_t ms)
{
    if (seabed.empty())
        return 0.0;
    // Also keeps the modulo below from dividing by zero.
    if (seabed.size() == 1 || seabed.back().atMs == 0)
        return seabed.front().altitudeM;
    const std::uint64_t t = ms % seabed.back().atMs;
    for (std::size_t i = 1; i < seabed.size(); ++i) {
        const SeabedPoint& a = seabed[i - 1];
        const SeabedPoint& b = seabed[i];
        if (t <= b.atMs) {
            const double span = static_cast<double>(b.atMs - a.atMs);
            const double f = span > 0 ? static_cast<double>(t - a.atMs) / span : 0.0;
            return a.altitudeM + (b.altitudeM - a.altitudeM) * f;
        }
    }
    return seabed.back().altitudeM;
}

std::string framed(const std::string& body) { return nmeasim::frame(body); }

AltimeterSim::AltimeterSim(int masterFd, std::vector<SeabedPoint> seabed)
    : m_master(masterFd), m_seabed(std::move(seabed)), m_start(std::chrono::steady_clock::now()),
      m_settings(factorySettings())
{
    if (::pipe(m_stop) != 0)
        m_stop[0] = m_stop[1] = -1;
    // Writes never block (see write()); reads wait in poll.
    const int flags = ::fcntl(m_master, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    // Started last, because both loops use the members, the pipe and the non-blocking mode from
    // their first round.
    m_reader = std::thread([this] { readLoop(); });
    m_pinger = std::thread([this] { pingLoop(); });
}

AltimeterSim::~AltimeterSim()
{
    {
        // The flag is set under the mutex so that the pinger cannot test it, miss the notification
        // and then sleep out a whole interval.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // The reader waits in poll, where the condition variable does not reach it, so a byte in the
    // pipe wakes it.
    if (m_stop[1] >= 0) {
        const char wake = 1;
        (void)!::write(m_stop[1], &wake, 1);
    }
    m_pinger.join();
    m_reader.join();
    for (int fd : m_stop)
        if (fd >= 0)
            ::close(fd);
}

std::map<std::string, std::string> AltimeterSim::factorySettings()
{
    return {{"chan", "0"},       {"baud", "6"},      {"interval", "300"}, {"start", "0"},     {"end", "100000"},
            {"bins", "400"},     {"scan", "1"},      {"scanfmt", "0"},    {"peak", "0"},      {"incl", "1"},
            {"slant", "1"},      {"info", "Altimeter%20MKII"},             {"fw0", "8"},       {"fw1", "2"},
            {"fw2", "5"},        {"sv0", "1"},       {"sv1", "4"},        {"dsp", "B"},       {"soap", "C"},
            {"serial", "SIM0001"}, {"cal", "1"},     {"calq0", "97"},     {"calq1", "95"},    {"calv0", "2048"},
            {"calv1", "2050"}, {"c0.mac", "3"}, {"c1.mac", "3"}};
}

std::vector<std::string> AltimeterSim::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool AltimeterSim::waitFor(const std::function<bool(const std::string&)>& match,
                           std::chrono::milliseconds timeout) const
{
    // The whole log is searched, so a line received before the call counts at once. The match runs
    // with m_mutex held and must not call methods that lock it.
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout,
                              [&] { return std::any_of(m_received.begin(), m_received.end(), match); });
}

std::string AltimeterSim::setting(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_settings.find(key);
    return found == m_settings.end() ? std::string() : found->second;
}

std::uint32_t AltimeterSim::numberSetting(const std::string& key, std::uint32_t fallback) const
{
    const std::string text = setting(key);
    // HVSET stores whatever text it is sent, so the value is checked here. Nine digits at most
    // (999999999) fit in 32 bits and cannot overflow; empty text, signs and other characters give
    // the fallback.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    return static_cast<std::uint32_t>(std::stoul(text));
}

std::uint32_t AltimeterSim::endRangeMm() const { return numberSetting("end", 0); }

bool AltimeterSim::peakDetect() const { return setting("peak") == "1"; }

void AltimeterSim::pause() { m_paused = true; }

void AltimeterSim::resume()
{
    m_paused = false;
    m_changed.notify_all();
}

void AltimeterSim::setObserver(std::function<void(const std::string&)> observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_observer = std::move(observer);
}

void AltimeterSim::sendRaw(const std::string& bytes) { write(bytes); }

void AltimeterSim::sendAlive() { write("ALIVE\r\n"); }

void AltimeterSim::sendConfiguration() { write(framed(configurationBody())); }

std::string AltimeterSim::configurationBody() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string body = "HVCFG";
    for (const auto& [key, value] : m_settings)
        body += "," + key + "=" + value;
    return body;
}

void AltimeterSim::ping()
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
    const double altitude = altitudeAt(m_seabed, static_cast<std::uint64_t>(elapsed));
    const double inclination = 2.5 + 0.5 * std::sin(static_cast<double>(elapsed) / 5000.0);
    const std::uint32_t start = numberSetting("start", 0);
    // At least one millimetre past the start, so the division below never has a zero range.
    const std::uint32_t end = std::max(numberSetting("end", 100000), start + 1);
    // Collected into one write, so that a reply from the reader thread cannot come between the
    // sentences of one ping.
    std::string out;
    if (setting("incl") == "1") {
        char text[32];
        std::snprintf(text, sizeof text, "HVINC,%.2f", inclination);
        out += framed(text);
    }
    if (setting("scan") == "1") {
        const std::uint32_t bins = std::clamp<std::uint32_t>(numberSetting("bins", 400), 1, kMaxBins);
        std::vector<std::uint8_t> scan(bins);
        // The altitude's place on the bin scale: 12.345 m in a range of 0 to 100000 mm with 400
        // bins is 49.38. It may lie outside the bins when the range does not reach the seabed.
        const double echoBin = (altitude * 1000.0 - start) / (end - start) * bins;
        for (std::uint32_t b = 0; b < bins; ++b) {
            const double distance = std::fabs(static_cast<double>(b) - echoBin);
            // Flat at 220 within three bins, then 120 / distance (40 at three, 20 at six), and
            // nothing from twelve on.
            const double echo = distance < 3.0 ? 220.0 : distance < 12.0 ? 120.0 / distance : 0.0;
            scan[b] = static_cast<std::uint8_t>(std::min(255.0, 8.0 + (b * 7) % 13 + echo));
        }
        std::string data;
        const char encoding = setting("scanfmt") == "1" ? 'B' : 'A';
        if (encoding == 'B')
            data = base64Of(scan);
        else
            for (std::uint8_t v : scan)
                data += hexOf(v);
        out += framed("HVSCN," + std::to_string(start) + "," + std::to_string(end) + "," + std::to_string(bins) +
                      "," + encoding + "," + data);
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto dayMs = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 86400000;
    const bool inRange = altitude * 1000.0 <= end;
    out += framed("HVALT," + millimetresAsMetres(altitude) + "," + millimetresAsMetres(altitude) + "," +
                  (inRange ? "1" : "0") + "," + std::to_string(dayMs) + "," + std::to_string(start) + "," +
                  std::to_string(end));
    write(out);
    ++m_pings;
}

void AltimeterSim::pingLoop()
{
    auto nextAlive = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        // Read directly, because setting() would lock m_mutex a second time and deadlock. Read
        // again on each round, so a new interval applies from the next wait.
        const auto found = m_settings.find("interval");
        const std::string text = found == m_settings.end() ? std::string() : found->second;
        const bool number = !text.empty() && text.size() < 6 && text.find_first_not_of("0123456789") == std::string::npos;
        const auto interval =
            std::chrono::milliseconds(std::clamp<unsigned long>(number ? std::stoul(text) : 300ul, 50ul, 5000ul));
        // The predicate looks only at the stop flag, so notifications for received lines do not
        // shorten the interval.
        m_changed.wait_for(lock, interval, [this] { return m_stopping; });
        if (m_stopping)
            break;
        // A unit taking an image is busy with it: no pings, no notices.
        if (m_paused || m_programming)
            continue;
        // Sending reads the settings and writes, both of which need m_mutex free.
        lock.unlock();
        // Tested once per round, so with intervals over a second the notices come only at that
        // pace. They go out offline too.
        if (std::chrono::steady_clock::now() >= nextAlive) {
            sendAlive();
            nextAlive = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
        if (m_online)
            ping();
        lock.lock();
    }
}

void AltimeterSim::readLoop()
{
    std::uint8_t buffer[512];
    while (true) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || (fds[1].revents & POLLIN))
            return;
        if (fds[0].revents & (POLLERR | POLLNVAL))
            return;
        if (!(fds[0].revents & (POLLIN | POLLHUP)))
            continue;
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count < 0 && errno == EAGAIN)
            continue;
        if (count <= 0) {
            // The slave side is closed for now (EIO): wait for the program to open it again.
            pollfd stop{m_stop[0], POLLIN, 0};
            // A hung-up line makes poll return at once, so this wait on the stop pipe keeps the
            // loop from spinning and still ends early on a stop.
            if (::poll(&stop, 1, 20) > 0)
                return;
            continue;
        }
        for (ssize_t i = 0; i < count; ++i) {
            const char c = static_cast<char>(buffer[i]);
            // Either character ends a line, and the empty line between CR and LF is skipped.
            // m_pending lasts from one read to the next, so a line may arrive in pieces.
            if (c == '\r' || c == '\n') {
                if (!m_pending.empty())
                    takeLine(m_pending);
                m_pending.clear();
            } else if (m_pending.size() < kMaxLine) {
                m_pending.push_back(c);
            }
        }
    }
}

void AltimeterSim::takeLine(const std::string& line)
{
    std::string body;
    if (!bodyOf(line, body))
        return;
    // Taken first, then recorded: whoever waits for the line sees its effect.
    answer(body);
    std::function<void(const std::string&)> observer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(body);
        // Copied under the lock and called after it, so the observer may itself call methods that
        // lock.
        observer = m_observer;
    }
    m_changed.notify_all();
    if (observer)
        observer(body);
}

void AltimeterSim::answer(const std::string& body)
{
    const std::vector<std::string> fields = split(body);
    const std::string& verb = fields.front();
    const bool silent = m_paused.load();
    if (verb == "HVSET") {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (std::size_t i = 1; i < fields.size(); ++i) {
                // Splits at the first '=', so a value may contain more; fields without one are
                // skipped, and unknown keys are stored.
                const std::size_t equals = fields[i].find('=');
                if (equals == std::string::npos)
                    continue;
                const std::string key = fields[i].substr(0, equals);
                // What the unit reports of itself is not the program's to set.
                static const char* const own[] = {"fw0", "fw1", "fw2", "sv0", "sv1", "dsp", "soap", "serial", "info",
                                                  "cal", "calq0", "calq1", "calv0", "calv1", "c0.mac", "c1.mac"};
                if (std::find(std::begin(own), std::end(own), key) != std::end(own))
                    continue;
                m_settings[key] = fields[i].substr(equals + 1);
            }
        }
        if (!silent && !m_withholdConfiguration)
            sendConfiguration();
    } else if (verb == "HVRNG" && fields.size() == 2) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_settings["end"] = fields[1];
    } else if (verb == "HVPKD" && fields.size() == 2) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_settings["peak"] = fields[1] == "1" ? "1" : "0";
    } else if (verb == "HVFWU" || verb == "HVFWD") {
        takeFirmwareLine(fields, silent);
    } else if (verb == "HVCMD" && fields.size() == 2) {
        const std::string& command = fields[1];
        // Passed on with HVCMD as the verb; the size test above is what makes fields[1] valid
        // there.
        if (command == "FWEND" || command == "FWCANCEL") {
            takeFirmwareLine(fields, silent);
            return;
        }
        if (command == "ONLINE") {
            m_online = true;
        } else if (command == "OFFLINE") {
            m_online = false;
        } else if (command == "RESTORE") {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_settings = factorySettings();
        }
        // A silent unit has still changed its state above; only the replies are left out, and a
        // pending reboot notice waits for the next REBOOT.
        if (silent)
            return;
        if (command == "REBOOT") {
            bool newImage = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Read and cleared in one step under the lock, so one image gives one notice.
                newImage = std::exchange(m_awaitingReboot, false);
            }
            if (newImage)
                write(framed("HVFWP,100,4,Rebooting"));
        }
        if (command == "REBOOT" || command == "RESET")
            sendAlive();
        if ((command == "QUERY" || command == "RESTORE" || command == "REBOOT" || command == "RESET") &&
            !m_withholdConfiguration)
            sendConfiguration();
    }
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool decimal(const std::string& text, std::uint64_t max, std::uint64_t& value)
{
    // Ten digits cannot overflow 64 bits, so the limit need only be tested at the end. The output
    // may be changed even on failure.
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value <= max;
}

} // namespace

// Runs one step of an image transfer: HVFWU opens it, each HVFWD appends at the offset asked for,
// FWEND checks and stores, FWCANCEL drops it. Answers are only collected under the lock and
// written after it, because write() must not be called with m_mutex held.
void AltimeterSim::takeFirmwareLine(const std::vector<std::string>& fields, bool silent)
{
    std::string progress;
    std::string request;   // the next image line asked for
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string& verb = fields[0];
        const auto percent = [this] {
            return m_imageSize == 0 ? 0u : static_cast<unsigned>(m_image.size() * 100 / m_imageSize);
        };
        const auto fail = [&](const char* why) {
            // Made before the image is cleared, so it reports how far the transfer got.
            progress = "HVFWP," + std::to_string(percent()) + ",3," + why;
            m_programming = false;
            m_holding = false;
            m_image.clear();
        };
        if (verb == "HVFWU") {
            std::uint64_t type = 0;
            std::uint64_t size = 0;
            std::uint64_t sum = 0;
            // A bad header also ends a transfer in progress, while a good one starts again from an
            // empty image.
            if (fields.size() != 4 || !decimal(fields[1], 255, type) || !decimal(fields[2], kMaxImage, size) ||
                size == 0 || fields[3].size() != 4) {
                fail("Bad image header");
            } else {
                for (char c : fields[3])
                    sum = sum * 16 + static_cast<std::uint64_t>(std::max(hexDigit(c), 0));
                m_programming = true;
                m_image.clear();
                m_imageType = static_cast<int>(type);
                m_imageSize = static_cast<std::size_t>(size);
                m_imageSum = static_cast<std::uint16_t>(sum);
                m_holding = false;
                progress = "HVFWP,0,1,Programming";
                request = "HVFWA,0";
            }
        } else if (verb == "HVFWD") {
            std::uint64_t offset = 0;
            if (!m_programming)
                return;
            // The offset must equal the bytes already taken, so a gap or a repeated line ends the
            // transfer, and the image cannot grow past the size announced.
            if (fields.size() != 3 || !decimal(fields[1], kMaxImage, offset) || offset != m_image.size() ||
                fields[2].size() % 2 != 0 || m_image.size() + fields[2].size() / 2 > m_imageSize) {
                fail("Bad image data");
            } else {
                const unsigned before = percent();
                for (std::size_t i = 0; i < fields[2].size(); i += 2) {
                    const int hi = hexDigit(fields[2][i]);
                    const int lo = hexDigit(fields[2][i + 1]);
                    if (hi < 0 || lo < 0) {
                        fail("Bad image data");
                        break;
                    }
                    m_image.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
                }
                // The flag is tested again because a bad digit above has called fail(), whose
                // message must stand. Lines that do not move the whole percentage send no
                // progress: 4 of 1000 bytes is still 0.
                if (m_programming && percent() != before)
                    progress = "HVFWP," + std::to_string(percent()) + ",1,Programming";
                // Holding means leaving out the request, so a sender that waits for it stops. A
                // complete image is not held, and its request carries the full size as offset.
                if (m_programming && m_image.size() >= m_holdAt && m_image.size() < m_imageSize)
                    m_holding = true;
                else if (m_programming)
                    request = "HVFWA," + std::to_string(m_image.size());
            }
        } else if (fields[1] == "FWCANCEL") {
            if (m_programming)
                fail("Cancelled");
        } else if (m_programming) {   // FWEND
            // The sum wraps at 65536: 300 bytes of FF add up to 76500 and give 10964.
            std::uint16_t sum = 0;
            for (std::uint8_t b : m_image)
                sum = static_cast<std::uint16_t>(sum + b);
            if (m_image.size() != m_imageSize || sum != m_imageSum) {
                fail("Image check failed");
            } else {
                // Only a checked image is stored, replacing the one of the same type.
                m_flashed[m_imageType] = m_image;
                m_image.clear();
                m_programming = false;
                progress = "HVFWP,100,2,Programmed";
                m_awaitingReboot = true;
            }
        }
    }
    // The transfer has moved on regardless; a silent unit only withholds the answers.
    if (silent)
        return;
    if (!progress.empty())
        write(framed(progress));
    if (!request.empty())
        write(framed(request));
}

std::vector<std::uint8_t> AltimeterSim::flashed(int firmwareType) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_flashed.find(firmwareType);
    return it == m_flashed.end() ? std::vector<std::uint8_t>() : it->second;
}

bool AltimeterSim::programming() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_programming;
}

void AltimeterSim::holdFirmwareAt(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holdAt = bytes;
}

bool AltimeterSim::holdingFirmware() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_holding;
}

std::size_t AltimeterSim::firmwareBytesTaken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_image.size();
}

void AltimeterSim::write(const std::string& bytes)
{
    // A line nobody reads (the port not yet open) must not stall the unit:
    // what does not fit within a second is dropped, as a real line would.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    std::size_t done = 0;
    int waits = 0;
    while (done < bytes.size()) {
        pollfd out{m_master, POLLOUT, 0};
        // The waits are counted over the whole call and not reset by progress, so a slow reader
        // can also have the line cut.
        if (::poll(&out, 1, 100) <= 0 || !(out.revents & POLLOUT)) {
            if (++waits >= 10)
                return;
            continue;
        }
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace altimetersim
