#include "SerialRelayHost.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace magrelaydemo {

namespace {

speed_t speedFor(int baudRate)
{
    switch (baudRate) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    default: return B921600;
    }
}

} // namespace

SerialRelayHost::SerialRelayHost(std::FILE* out) : m_out(out), m_stopEvent(::eventfd(0, EFD_CLOEXEC)) {}

SerialRelayHost::~SerialRelayHost()
{
    stop();
    if (m_port >= 0)
        ::close(m_port);
    if (m_stopEvent >= 0)
        ::close(m_stopEvent);
}

bool SerialRelayHost::openPort(const std::string& path, int baudRate)
{
    m_port = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_port < 0)
        return false;
    termios mode{};
    if (::tcgetattr(m_port, &mode) == 0) {
        ::cfmakeraw(&mode);
        ::cfsetispeed(&mode, speedFor(baudRate));
        ::cfsetospeed(&mode, speedFor(baudRate));
        ::tcsetattr(m_port, TCSANOW, &mode);
    }
    return true;
}

void SerialRelayHost::setStateObserver(StateObserver observer)
{
    std::lock_guard<std::mutex> lock(m_observerMutex);
    m_observer = std::move(observer);
}

void SerialRelayHost::start(IXsens* bridge)
{
    if (m_reader.joinable() || m_port < 0 || m_stopEvent < 0)
        return;
    m_bridge = bridge;
    m_reader = std::thread(&SerialRelayHost::relay, this);
}

void SerialRelayHost::stop()
{
    if (!m_reader.joinable())
        return;
    const uint64_t one = 1;
    (void)!::write(m_stopEvent, &one, sizeof one);
    m_reader.join();
}

void SerialRelayHost::relay()
{
    unsigned char buffer[4096];
    for (;;) {
        pollfd watched[2] = {{m_port, POLLIN, 0}, {m_stopEvent, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (watched[1].revents != 0)
            return;
        if (watched[0].revents & (POLLERR | POLLNVAL))
            return;
        const ssize_t got = ::read(m_port, buffer, sizeof buffer);
        if (got > 0)
            m_bridge->onReceiveDataFromDevice(buffer, static_cast<unsigned int>(got));
        else if (got == 0 || (errno != EINTR && errno != EAGAIN))
            return;
    }
}

void SerialRelayHost::onOrientationData(unsigned int deviceNumber, const void* record, int size)
{
    if (size != static_cast<int>(sizeof(XsensOrientationRecord)) || !record)
        return;
    const auto* orientation = static_cast<const XsensOrientationRecord*>(record);
    const unsigned int count = ++m_orientationRecords;
    if (m_out)
        std::fprintf(m_out, "orientation %u of %08X: roll %.2f pitch %.2f yaw %.2f\n", count, deviceNumber,
                     orientation->rollPitchYaw[0], orientation->rollPitchYaw[1], orientation->rollPitchYaw[2]);
}

void SerialRelayHost::sendDataToDevice(const unsigned char* data, unsigned int size)
{
    unsigned int sent = 0;
    while (sent < size) {
        const ssize_t written = ::write(m_port, data + sent, size - sent);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        sent += static_cast<unsigned int>(written);
    }
}

void SerialRelayHost::onXsensState(XSENS_STATES state, XSENS_ERROR error)
{
    if (m_out) {
        std::fprintf(m_out, "state %d error %d\n", static_cast<int>(state), static_cast<int>(error));
        std::fflush(m_out);
    }
    StateObserver observer;
    {
        std::lock_guard<std::mutex> lock(m_observerMutex);
        observer = m_observer;
    }
    if (observer)
        observer(state, error);
}

} // namespace magrelaydemo
