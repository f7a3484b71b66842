#include "AhrsSim.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace ahrssim {

namespace {

std::string degrees1(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

} // namespace

std::string framed(const std::string& body, bool corrupt)
{
    std::uint8_t sum = 0;
    for (const char c : body)
        sum ^= static_cast<std::uint8_t>(c);
    if (corrupt)
        sum = static_cast<std::uint8_t>(sum + 1);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::string headingBody(Sentence sentence, double degrees)
{
    switch (sentence) {
    case Sentence::Hdg:
        return "HCHDG," + degrees1(degrees) + ",,,,";
    case Sentence::Hdt:
        return "HEHDT," + degrees1(degrees) + ",T";
    case Sentence::Hdm:
        return "HCHDM," + degrees1(degrees) + ",M";
    }
    return {};
}

AhrsSim::AhrsSim(int masterFd, Observer observer) : m_fd(masterFd), m_observer(std::move(observer))
{
    m_reader = std::make_unique<v4peer::V4CommandReader>(masterFd, [this](const Command& c) { take(c); });
}

// The reader's thread is stopped before the log it writes into goes.
AhrsSim::~AhrsSim() { m_reader.reset(); }

void AhrsSim::sendHeading(Sentence sentence, double degrees, bool corruptChecksum)
{
    write(framed(headingBody(sentence, degrees), corruptChecksum));
}

void AhrsSim::sendRaw(const std::string& bytes) { write(bytes); }

std::vector<Command> AhrsSim::commands() const
{
    std::lock_guard<std::mutex> lock(m_commandsMutex);
    return m_commands;
}

void AhrsSim::write(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void AhrsSim::take(const Command& command)
{
    {
        std::lock_guard<std::mutex> lock(m_commandsMutex);
        m_commands.push_back(command);
    }
    if (m_observer)
        m_observer(command);
}

} // namespace ahrssim
