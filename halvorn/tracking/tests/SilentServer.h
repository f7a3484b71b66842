#pragma once
// A database server on loopback that takes its clients' connections and
// never greets them: a MariaDB client connecting to it waits in its
// handshake until the test releases the connections held, which closes
// them (each client then fails at once); later clients are held anew. A
// connection no test releases is closed after a minute, so that a caller
// that should never have waited for it fails its test instead of hanging.

#include "OdbcTestSources.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace trackingtest {

class SilentServer {
public:
    static constexpr std::chrono::seconds kHoldAtMost {60};

    SilentServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener >= 0 && ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::listen(m_listener, 8) == 0
            && ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        if (::pipe2(m_wake, O_CLOEXEC) != 0)
            m_wake[0] = m_wake[1] = -1;
        m_thread = std::thread([this] { serve(); });
    }
    ~SilentServer()
    {
        tell('q');
        m_thread.join();
        for (int fd : {m_listener, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // 0 when the server could not listen.
    int port() const { return m_port; }

    // The section of odbc.ini that names this server as the data source
    // `name`. Its driver is named by the library's path: the driver manager
    // reads the drivers' file of the first test of the process only, which
    // is gone by the time a later test connects.
    std::string source(const std::string& name) const
    {
        return "[" + name + "]\nDriver=" + kMariaDbDriver + "\nServer=127.0.0.1\nPort=" + std::to_string(m_port) + "\n";
    }

    // True once `count` connections have come in all, false when they have not within `bound`.
    bool waitForClients(std::size_t count, std::chrono::seconds bound = kHoldAtMost)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return m_clients >= count; });
    }

    // Closes the connections held now; returns once they are closed.
    void release()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const std::size_t upTo = m_clients;
        lock.unlock();
        tell('r');
        lock.lock();
        m_changed.wait(lock, [&] { return m_closed >= upTo || m_stopped; });
    }

    // The connections closed so far, released or held too long.
    std::size_t closed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

private:
    struct Held {
        int fd;
        std::chrono::steady_clock::time_point since;
    };

    void tell(char command)
    {
        while (m_wake[1] >= 0 && ::write(m_wake[1], &command, 1) < 0 && errno == EINTR) {
        }
    }

    void close(std::vector<Held>& held, bool all)
    {
        const auto now = std::chrono::steady_clock::now();
        std::size_t count = 0;
        for (auto it = held.begin(); it != held.end();) {
            if (all || now - it->since >= kHoldAtMost) {
                ::close(it->fd);
                it = held.erase(it);
                ++count;
            } else {
                ++it;
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed += count;
        }
        m_changed.notify_all();
    }

    void serve()
    {
        std::vector<Held> held;
        bool quit = m_listener < 0 || m_wake[0] < 0;
        while (!quit) {
            int timeout = -1;
            if (!held.empty()) {
                const auto due = held.front().since + kHoldAtMost - std::chrono::steady_clock::now();
                timeout = static_cast<int>(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(due).count() + 1));
            }
            pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            const int ready = ::poll(fds, 2, timeout);
            if (ready < 0 && errno != EINTR)
                break;
            close(held, false);
            if (ready <= 0)
                continue;
            if (fds[1].revents & POLLIN) {
                char command = 'q';
                if (::read(m_wake[0], &command, 1) != 1 || command == 'q')
                    quit = true;
                else
                    close(held, true);
            }
            if (!quit && (fds[0].revents & POLLIN)) {
                const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    held.push_back({client, std::chrono::steady_clock::now()});
                    {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        ++m_clients;
                    }
                    m_changed.notify_all();
                }
            }
        }
        close(held, true);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
    }

    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_clients = 0;
    std::size_t m_closed = 0;
    bool m_stopped = false;
    std::thread m_thread;
};

} // namespace trackingtest
