#include "DepthSim.h"
#include "NmeaSentences.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace depthsim {

namespace {

constexpr double kFeetPerMetre = 1.0 / 0.3048;
constexpr double kFathomsPerMetre = 1.0 / 1.8288;

std::string number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

std::string framed(const std::string& body) { return nmeasim::frame(body); }

std::string bodyOf(Form form, double value, double temperatureC)
{
    switch (form) {
    case Form::Dbs:
        return "SDDBS," + number(value * kFeetPerMetre, 1) + ",f," + number(value, 3) + ",M," +
               number(value * kFathomsPerMetre, 1) + ",F";
    case Form::Dq:
        return "PDQS," + number(value, 2) + "," + number(temperatureC, 2);
    case Form::Ysi:
        return "PYSI," + number(value, 3) + "," + number(temperatureC, 2);
    }
    return {};
}

DepthSim::DepthSim(int masterFd) : m_fd(masterFd), m_thread([this] { run(); }) {}

DepthSim::~DepthSim()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DepthSim::play(Form form, double value, std::chrono::milliseconds interval)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_playing = true;
        m_form = form;
        m_value = value;
        m_interval = interval;
    }
    m_wake.notify_all();
}

void DepthSim::silence()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_playing = false;
    m_wake.wait(lock, [this] { return !m_writing; });
}

void DepthSim::sendLine(const std::string& body) { write(framed(body)); }

void DepthSim::write(const std::string& bytes)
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
    ++m_sent;
}

void DepthSim::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (!m_playing) {
            m_wake.wait(lock, [this] { return m_stop || m_playing; });
            continue;
        }
        const std::string line = framed(bodyOf(m_form, m_value));
        const auto interval = m_interval;
        m_writing = true;
        lock.unlock();
        write(line);
        lock.lock();
        m_writing = false;
        m_wake.notify_all();
        m_wake.wait_for(lock, interval, [this] { return m_stop; });
    }
}

} // namespace depthsim
