// Node packets through the socket processors on loopback, beside raw TCP
// between the same two processes: the child sends the same framed bytes
// with a plain send loop to a plain recv loop, then through a client
// socket's processor to a server socket's processor, which hands on every
// record. Prints packets and MB per second of each and their ratio.
//
// Run inside a private network namespace (see tests/support/in-netns.sh).
//
//   nav_socket_bench [packets] [record bytes] [rounds]

#include "net/ClientSocket.h"
#include "net/PacketRing.h"
#include "net/ServerSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned short RawPort = 4001;
constexpr unsigned short NodePort = 4000;

// The first two bytes carry the record's own size, low byte first: 1,000 gives 0xE8, 0x03. The
// size must be at least 14 for the last write, which the check in main() ensures.
std::vector<uint8_t> record(size_t size)
{
    std::vector<uint8_t> r(size, 0x5A);
    r[0] = uint8_t(size);
    r[1] = uint8_t(size >> 8);
    r[12] = 2;
    r[13] = 128;
    return r;
}

// Tries for about 10 seconds (2,000 times 5 ms). Each attempt takes a new socket, because the
// state of one whose connect failed is not specified.
int connectTo(unsigned short port)
{
    for (int attempt = 0; attempt < 2000; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return fd;
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::exit(3);
}

// Frames one record and sends the same bytes over and over, so that framing costs nothing in the
// raw figure.
void rawSender(size_t packets, size_t size)
{
    const auto rec = record(size);
    const auto packet = navnet::framePacket('@', rec.data(), uint16_t(rec.size()));
    // Whole packets in 64 KiB sends, as a plain loop would write them.
    std::vector<uint8_t> batch;
    const int fd = connectTo(RawPort);
    for (size_t sent = 0; sent < packets;) {
        batch.clear();
        // With 1,000-byte records a framed packet is 1,005 bytes, so 65 of them, 65,325 bytes, go
        // into one batch.
        while (sent < packets && batch.size() + packet.size() <= 65536) {
            batch.insert(batch.end(), packet.begin(), packet.end());
            ++sent;
        }
        size_t done = 0;
        while (done < batch.size()) {
            // send may take only part of the batch, so the loop goes on from done. MSG_NOSIGNAL
            // turns a closed peer into an error return instead of SIGPIPE.
            const ssize_t n = send(fd, batch.data() + done, batch.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                std::exit(4);
            done += size_t(n);
        }
    }
    close(fd);
}

// Does its work in callbacks on the event loop, while the calling thread waits until the last byte
// has left the connection.
void nodeSender(size_t packets, size_t size)
{
    const auto rec = record(size);
    // Declared before the client and the connection, so it is destroyed after them.
    navnet::EventLoop loop;
    loop.start();
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    size_t sent = 0;
    std::unique_ptr<navnet::ClientSocket> client;
    std::function<void()> pump;
    std::shared_ptr<navnet::StreamConnection> connection;
    // Queues records until about 1 MiB is waiting, then posts itself again instead of looping on,
    // so the event loop gets its turn to write the bytes out.
    pump = [&] {
        while (sent < packets && connection->outgoingBytes() < (1u << 20)) {
            // A refused record is not counted as sent; the next turn tries it again.
            if (!connection->processor().sendNode(rec))
                break;
            ++sent;
        }
        // Queuing the last record is not enough: the client is destroyed once finished is set, so
        // the outgoing bytes must have drained to zero first.
        if (sent < packets || connection->outgoingBytes() > 0) {
            loop.post(pump);
            return;
        }
        // Setting the flag under the mutex keeps the notification from falling between the
        // waiter's check and its sleep.
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        done.notify_all();
    };
    loop.call([&] {
        client = std::make_unique<navnet::ClientSocket>(loop);
        client->setHost("127.0.0.1");
        client->setPort(NodePort);
        client->setConnected([&](const std::shared_ptr<navnet::StreamConnection>& c) {
            if (getenv("NAV_BENCH_TRACE"))
                std::fprintf(stderr, "sender connected, %zu sent\n", sent);
            // Stored before pump is posted, since pump uses the connection at once.
            connection = c;
            loop.post(pump);
        });
        client->setDisconnected([&](const std::shared_ptr<navnet::StreamConnection>&) {
            if (getenv("NAV_BENCH_TRACE"))
                std::fprintf(stderr, "sender disconnected, %zu sent\n", sent);
        });
        client->setActive(true);
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return finished; });
    }
    // The client is torn down through the loop while that is still running, and only then is the
    // loop stopped.
    loop.call([&] { client.reset(); });
    loop.stop();
}

int listenOn(unsigned short port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    // Each round binds the same port again, and connections of the round before may still be in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0)
        std::exit(5);
    return fd;
}

double rawReceive(int listener, size_t packets, size_t size)
{
    const int fd = accept(listener, nullptr, nullptr);
    // Counts bytes, not packets, as recv keeps no packet borders. Framing adds 5 bytes to a
    // record: 200,000 records of 1,000 bytes make 201,000,000 bytes.
    const size_t total = packets * (size + 5);
    std::vector<uint8_t> buffer(65536);
    size_t got = 0;
    Clock::time_point start;
    while (got < total) {
        const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
        // Zero means that the sender closed before everything had arrived.
        if (n <= 0)
            std::exit(6);
        // The clock starts with the first bytes, so connecting and the sender's start-up are not
        // measured. nodeReceive starts its clock at the first record for the same reason.
        if (got == 0)
            start = Clock::now();
        got += size_t(n);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    close(fd);
    return seconds;
}

// Opens the server on its event loop and counts the records the processor hands on; the calling
// thread sleeps until the last one.
double nodeReceive(size_t packets, size_t size)
{
    navnet::EventLoop loop;
    loop.start();
    std::mutex mutex;
    std::condition_variable done;
    size_t received = 0;
    Clock::time_point start, end;
    std::unique_ptr<navnet::ServerSocket> server;
    loop.call([&] {
        server = std::make_unique<navnet::ServerSocket>(loop);
        server->setPort(NodePort);
        server->setClientConnected([&](const std::shared_ptr<navnet::StreamConnection>& c) {
            c->processor().setNodeHandler([&](const std::vector<uint8_t>& r) {
                if (received == 0)
                    start = Clock::now();
                // A record of another size means the stream was cut up wrongly, and a speed
                // measured from it would mean nothing.
                if (r.size() != size)
                    std::exit(7);
                if (++received == packets) {
                    // Taken before the lock and the wake-up, so that neither is part of the time.
                    end = Clock::now();
                    std::lock_guard<std::mutex> lock(mutex);
                    done.notify_all();
                }
            });
        });
        if (!server->open())
            std::exit(8);
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        done.wait(lock, [&] { return received == packets; });
    }
    // Same order as in nodeSender: destroy through the running loop, then stop it.
    loop.call([&] { server.reset(); });
    loop.stop();
    return std::chrono::duration<double>(end - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const size_t packets = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200000;
    const size_t size = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    // The upper limit is what the two-byte length in record() can hold.
    if (size < 15 || size > 65535) {
        std::fprintf(stderr, "record bytes between 15 and 65535\n");
        return 2;
    }
    std::printf("%zu packets of %zu-byte records, %d rounds\n", packets, size, rounds);
    double bestRaw = 1e9, bestNode = 1e9;
    for (int round = 0; round < rounds; ++round) {
        // Listening before the fork means the child's connection is queued by the kernel even if
        // the parent has not reached accept yet.
        const int listener = listenOn(RawPort);
        const pid_t child = fork();
        if (child == 0) {
            close(listener);
            // The order has to match the parent's: it receives the raw stream first and opens the
            // node port only after that.
            rawSender(packets, size);
            nodeSender(packets, size);
            std::fflush(stderr);
            // _exit skips the flush of stdout, whose buffer the child inherited; with exit, the
            // parent's pending heading could be printed twice. That is why stderr is flushed by
            // hand.
            _exit(0);
        }
        const double raw = rawReceive(listener, packets, size);
        close(listener);
        const double node = nodeReceive(packets, size);
        int status = 0;
        // Reaps the child of this round; a non-zero exit code from either sender ends the
        // benchmark.
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "sender ended with status %d\n", status);
            return 1;
        }
        // Counts framed bytes, the same for both ways, so the ratio of the times is the ratio of
        // the speeds: raw 0.2 s against 0.4 s through the processors gives 0.5.
        const double mb = double(packets) * double(size + 5) / 1e6;
        std::printf("round %d: raw %.0f packets/s %.1f MB/s | processors %.0f packets/s %.1f MB/s | ratio %.2f\n",
                    round + 1, double(packets) / raw, mb / raw, double(packets) / node, mb / node, raw / node);
        std::fflush(stdout);
        bestRaw = std::min(bestRaw, raw);
        bestNode = std::min(bestNode, node);
    }
    const double mb = double(packets) * double(size + 5) / 1e6;
    // The two best times may come from different rounds, so this ratio need not equal that of any
    // one round.
    std::printf("best of %d rounds: raw %.1f MB/s | processors %.1f MB/s | ratio %.2f (goal >= 0.5)\n", rounds,
                mb / bestRaw, mb / bestNode, bestRaw / bestNode);
    return 0;
}
