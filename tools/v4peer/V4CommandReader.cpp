#include "V4CommandReader.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace v4peer {

namespace {

int hexValue(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::vector<Command> CommandFrames::take(const std::uint8_t* bytes, std::size_t count)
{
    m_pending.insert(m_pending.end(), bytes, bytes + count);
    std::vector<Command> commands;
    std::size_t at = 0;
    while (true) {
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
        if (!hex || length < kPacketHead) {
            at += 1;
            continue;
        }
        if (m_pending.size() - at < kFrameHead + length)
            break;
        const std::uint8_t* packet = m_pending.data() + at + kFrameHead;
        Command command;
        command.type = packet[5];
        command.node = packet[7];
        command.payload.assign(packet + kPacketHead, packet + length);
        commands.push_back(std::move(command));
        at += kFrameHead + length;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    return commands;
}

V4CommandReader::V4CommandReader(int masterFd, std::function<void(const Command&)> onCommand)
    : m_master(masterFd), m_onCommand(std::move(onCommand))
{
    if (::pipe(m_stop) != 0)
        throw std::runtime_error("no stop pipe for the V4 command reader");
    m_thread = std::thread([this] { readLoop(); });
}

V4CommandReader::~V4CommandReader()
{
    const std::uint8_t stop = 1;
    (void)!::write(m_stop[1], &stop, 1);
    m_thread.join();
    ::close(m_stop[0]);
    ::close(m_stop[1]);
}

void V4CommandReader::readLoop()
{
    std::uint8_t buffer[4096];
    for (;;) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0)
                for (const Command& command : m_frames.take(buffer, static_cast<std::size_t>(n)))
                    m_onCommand(command);
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // No slave open yet (or any more): wait a little for the stop instead of spinning.
            pollfd stop {m_stop[0], POLLIN, 0};
            if (::poll(&stop, 1, 5) > 0)
                return;
        }
    }
}

} // namespace v4peer
