/*
 * Moves bytes between the master sides of two pseudo-terminals on a background thread. The thread
 * sleeps in poll until a side has input or the destructor writes to the stop pipe.
 */
#include "NullModem.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace remv4test {

NullModem::NullModem()
{
    if (::pipe2(m_stop, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create the stop pipe");
    m_thread = std::thread([this] { copyLoop(); });
}

NullModem::~NullModem()
{
    const char stop = 1;
    (void)!::write(m_stop[1], &stop, 1);
    // The join comes before the closes, so the thread never polls a closed descriptor.
    m_thread.join();
    ::close(m_stop[0]);
    ::close(m_stop[1]);
}

namespace {
bool copyAll(int from, int to)
{
    unsigned char buffer[4096];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    // An interrupted or not-ready read counts as success and leads back to poll; end of input or
    // another error ends the copying.
    if (n <= 0)
        return n < 0 && (errno == EINTR || errno == EAGAIN);
    ssize_t done = 0;
    // A write may take fewer bytes than offered, so it resumes at done.
    while (done < n) {
        const ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
        if (w < 0 && errno != EINTR && errno != EAGAIN)
            return false;
        if (w > 0)
            done += w;
    }
    return true;
}
} // namespace

void NullModem::copyLoop()
{
    for (;;) {
        pollfd fds[3] = {{m_stop[0], POLLIN, 0}, {m_a.masterFd(), POLLIN, 0}, {m_b.masterFd(), POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        if ((fds[1].revents & POLLIN) && !copyAll(m_a.masterFd(), m_b.masterFd()))
            return;
        if ((fds[2].revents & POLLIN) && !copyAll(m_b.masterFd(), m_a.masterFd()))
            return;
    }
}

} // namespace remv4test
