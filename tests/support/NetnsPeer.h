#pragma once
// A peer host in a network namespace of its own, joined to the test's
// namespace by veth pairs (see udp_peer.cpp). Only for tests that already
// run inside a private namespace.

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

struct VethLink {
    std::string localName;      // stays in the test's namespace
    std::string localAddress;   // "198.18.1.1/24"
    std::string peerName;       // moved into the peer's namespace
    std::string peerAddress;    // "198.18.1.2/24"
};

class NetnsPeer {
public:
    // reportBytes: reception lines end with the datagram's bytes in hex.
    NetnsPeer(unsigned short port, const std::vector<VethLink>& links, bool reportBytes = false);
    ~NetnsPeer();
    NetnsPeer(const NetnsPeer&) = delete;
    NetnsPeer& operator=(const NetnsPeer&) = delete;

    void send(const std::string& destination, unsigned destinationPort, unsigned sourcePort, unsigned length);
    // The next "recv ..." line, or empty after the timeout.
    std::string nextReceived(std::chrono::milliseconds timeout);

private:
    std::string readLine(std::chrono::milliseconds timeout);

    int m_pid = -1;
    int m_toPeer = -1;
    int m_fromPeer = -1;
    std::string m_buffered;
    std::vector<std::string> m_localLinks;
};

} // namespace testsupport
