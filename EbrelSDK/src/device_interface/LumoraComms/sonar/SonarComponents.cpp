/*
 * Forwards the calls on a sonar's local serial line to one rdx device that the first open creates
 * and later opens reuse. The callback and clock set before then are kept and handed over at
 * creation. Until the line exists, send, reset and checkTimeouts do nothing to it.
 */
#include "sonar/SonarComponents.h"

namespace lmr {

// Lock order: m_mutex, then the line's own lock; the callback is copied under
// m_mutex only by setMessageCallback and read under a leaf lock below.
FtdiDevInterface::FtdiDevInterface() = default;

FtdiDevInterface::~FtdiDevInterface()
{
    // Declared outside the locked block, so this reference to the line is dropped only after
    // m_mutex is released.
    std::shared_ptr<rdx::FtdiDevInterface> line;
    {
        std::lock_guard lock(m_mutex);
        line = std::move(m_line);
    }
}

void FtdiDevInterface::setMessageCallback(MessageCallback callback)
{
    std::lock_guard lock(m_mutex);
    m_callback = callback;
    if (m_line)
        m_line->setReceiveCallback([callback](uint32_t port, const uint8_t* message, uint32_t length) {
            // The lambda owns its copy of the callback, so a delivery need not take m_mutex; an
            // empty callback drops the message.
            if (callback)
                callback(static_cast<int32_t>(port), message, length);
        });
}

void FtdiDevInterface::setClock(std::function<int64_t()> clock)
{
    // Read only when open creates the line, so a later clock does not reach an existing one.
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

void FtdiDevInterface::assignPort(const std::string& name, uint16_t portNumber)
{
    std::lock_guard lock(m_mutex);
    m_portName = name;
    m_portNumber = portNumber;
}

std::string FtdiDevInterface::portName() const
{
    std::lock_guard lock(m_mutex);
    return m_portName;
}

bool FtdiDevInterface::open(bool negotiate, bool fullDuplex, uint32_t baud, const std::string& name,
                            int32_t portNumber)
{
    std::lock_guard lock(m_mutex);
    if (!m_line) {
        m_line = std::make_shared<rdx::FtdiDevInterface>(
            [clock = m_clock](uint8_t model, rdx::FtdiDevInterface::ReceiveCallback callback) {
                return rdx::makeSerialSonarOfModel(model, std::move(callback), clock);
            });
        const MessageCallback callback = m_callback;
        m_line->setReceiveCallback([callback](uint32_t port, const uint8_t* message, uint32_t length) {
            if (callback)
                callback(static_cast<int32_t>(port), message, length);
        });
    }
    m_open = m_line->open(negotiate, fullDuplex, baud, name, portNumber);
    return m_open;
}

void FtdiDevInterface::close()
{
    std::shared_ptr<rdx::FtdiDevInterface> line;
    {
        std::lock_guard lock(m_mutex);
        // m_line stays set, so the next open reuses the same device and its callback.
        line = m_line;
        m_open = false;
    }
    if (line)
        line->close();
}

void FtdiDevInterface::send(const uint8_t* message, uint32_t length)
{
    std::lock_guard lock(m_mutex);
    if (m_line)
        m_line->send(message, length);
}

void FtdiDevInterface::checkTimeouts()
{
    // Gives up instead of waiting when another call holds the mutex.
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (lock.owns_lock() && m_line)
        m_line->checkTimeouts();
}

void FtdiDevInterface::reset()
{
    // Counts each request, even with no line to reset.
    ++m_resets;
    std::lock_guard lock(m_mutex);
    if (m_line)
        m_line->reset();
}

} // namespace lmr
