/*
 * Collects bytes into one line at a time and keeps the unfinished line between calls, so a
 * sentence may arrive split over several feeds. onLine gets a view of the internal buffer, which
 * is cleared right afterwards, so it must copy what it wants to keep.
 */
#include "core/LineAssembler.h"

#include "core/NmeaSentence.h"

namespace echowright {

void LineAssembler::feed(const uint8_t* bytes, size_t length, const std::function<void(std::string_view)>& onLine,
                         const std::function<void()>& onDropped)
{
    for (size_t i = 0; i < length; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '$' || c == '!') {
            if (m_inLine)
                onDropped();
            m_line.assign(1, c);
            m_inLine = true;
            m_overlong = false;
        } else if (c == '\r' || c == '\n') {
            // After CR has ended a line, the LF of a CR LF pair finds no open line and reports
            // nothing.
            if (m_inLine) {
                if (m_overlong)
                    onDropped();
                else
                    onLine(m_line);
            }
            m_line.clear();
            m_inLine = false;
            m_overlong = false;
        } else if (!m_inLine && m_start == LineStart::AnyCharacter) {
            m_line.assign(1, c);
            m_inLine = true;
            m_overlong = false;
        } else if (m_inLine && !m_overlong) {
            // The line stays open while its text is thrown away, so the remaining characters are
            // swallowed and feed reports the loss once, when the line ends or a new one starts.
            if (m_line.size() >= MaxSentenceLength) {
                m_overlong = true;
                m_line.clear();
            } else {
                m_line.push_back(c);
            }
        }
    }
}

bool LineAssembler::dropLine()
{
    const bool dropped = m_inLine;
    m_line.clear();
    m_inLine = false;
    m_overlong = false;
    return dropped;
}

} // namespace echowright
