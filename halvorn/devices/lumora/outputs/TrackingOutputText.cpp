/*
 * Hands the latest tracking text from the writing thread to the reading timer and clears its
 * target flag once it has aged; each method converts between QString and bytes outside the lock.
 */
#include "devices/lumora/outputs/TrackingOutputText.h"

namespace gui::lumora {

TrackingOutputText::TrackingOutputText(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

void TrackingOutputText::update(const QString& text)
{
    // The clock and the conversion run before the lock, so the injected clock is not called with
    // the mutex held.
    const auto now = m_clock();
    std::string bytes = text.toStdString();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text = std::move(bytes);
    m_fresh = true;
    m_updated = now;
}

std::optional<QString> TrackingOutputText::forSentence()
{
    const auto now = m_clock();
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_text)
            return std::nullopt;
        // Exactly 1000 ms already counts as old. Clearing m_fresh limits the rewrite to once per
        // result: 3,1,1,1.00 becomes 3,1,0,1.00.
        if (m_fresh && now - m_updated >= kStaleAfter) {
            const std::size_t first = m_text->find(',');
            const std::size_t second = first == std::string::npos ? first : m_text->find(',', first + 1);
            if (second != std::string::npos && second + 1 < m_text->size())
                (*m_text)[second + 1] = '0';
            m_fresh = false;
        }
        text = *m_text;
    }
    return QString::fromStdString(text);
}

QString TrackingOutputText::current() const
{
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_text)
            return QString();
        text = *m_text;
    }
    return QString::fromStdString(text);
}

} // namespace gui::lumora
