// A second host for network tests. Started as `unshare -n udp_peer PORT
// IF=ADDR/PREFIX...` so that it lives in a namespace of its own; the test
// moves veth ends into that namespace, the peer configures them and then
// answers commands on stdin:
//   send DST_IP DST_PORT SRC_PORT LENGTH   sends LENGTH bytes (value 0xAB)
// and reports every datagram on PORT as "recv SRC_IP SRC_PORT LENGTH", or,
// started with --bytes before PORT, "recv SRC_IP SRC_PORT LENGTH HEX".

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

int udpSocket(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        std::perror("bind");
        std::exit(2);
    }
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    const bool reportBytes = argc > 1 && std::string(argv[1]) == "--bytes";
    const int first = reportBytes ? 2 : 1;
    if (argc < first + 2)
        return 2;
    const uint16_t port = static_cast<uint16_t>(std::atoi(argv[first]));
    run("ip link set lo up");
    for (int i = first + 1; i < argc; ++i) {
        const std::string link = argv[i];
        const auto eq = link.find('=');
        const std::string ifname = link.substr(0, eq);
        // Longer than the test waits for this process to enter its namespace.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::if_nametoindex(ifname.c_str()) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!run("ip addr add " + link.substr(eq + 1) + " dev " + ifname) || !run("ip link set " + ifname + " up"))
            return 3;
    }
    const int listener = udpSocket(port);
    std::printf("ready\n");
    std::fflush(stdout);

    std::string pending;
    for (;;) {
        pollfd fds[2] = { { listener, POLLIN, 0 }, { STDIN_FILENO, POLLIN, 0 } };
        if (::poll(fds, 2, 30000) <= 0)
            return 0;   // the test has gone quiet: end by ourselves
        if (fds[0].revents & POLLIN) {
            uint8_t buffer[65536];
            sockaddr_in from {};
            socklen_t fromLength = sizeof from;
            const ssize_t n = ::recvfrom(listener, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
            char address[INET_ADDRSTRLEN];
            ::inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
            std::printf("recv %s %u %zd", address, ntohs(from.sin_port), n);
            if (reportBytes) {
                std::printf(" ");
                for (ssize_t i = 0; i < n; ++i)
                    std::printf("%02x", buffer[i]);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char chunk[512];
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n <= 0)
                return 0;
            pending.append(chunk, static_cast<std::size_t>(n));
            std::size_t newline;
            while ((newline = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, newline);
                pending.erase(0, newline + 1);
                char destination[64];
                unsigned destinationPort = 0, sourcePort = 0, length = 0;
                if (std::sscanf(line.c_str(), "send %63s %u %u %u", destination, &destinationPort, &sourcePort, &length) == 4) {
                    const int sender = sourcePort == port ? listener : udpSocket(static_cast<uint16_t>(sourcePort));
                    sockaddr_in to {};
                    to.sin_family = AF_INET;
                    to.sin_port = htons(static_cast<uint16_t>(destinationPort));
                    ::inet_pton(AF_INET, destination, &to.sin_addr);
                    std::vector<uint8_t> data(length, 0xAB);
                    ::sendto(sender, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                    if (sender != listener)
                        ::close(sender);
                    std::printf("sent\n");
                    std::fflush(stdout);
                }
            }
        }
    }
}
