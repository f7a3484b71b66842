#include "devices/lumora/outputs/TrackingOutputText.h"

namespace gui::lumora {

TrackingOutputText::TrackingOutputText(Clock clock)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
{
}

void TrackingOutputText::update(const QString& text)
{
    const auto now = m_clock();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text = text;
    m_fresh = true;
    m_updated = now;
}

std::optional<QString> TrackingOutputText::forSentence()
{
    const auto now = m_clock();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_text.isNull())
        return std::nullopt;
    if (m_fresh && now - m_updated >= kStaleAfter) {
        const int first = m_text.indexOf(QLatin1Char(','));
        const int second = first < 0 ? -1 : m_text.indexOf(QLatin1Char(','), first + 1);
        if (second >= 0 && second + 1 < m_text.size())
            m_text[second + 1] = QLatin1Char('0');
        m_fresh = false;
    }
    return m_text;
}

QString TrackingOutputText::current() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

} // namespace gui::lumora
