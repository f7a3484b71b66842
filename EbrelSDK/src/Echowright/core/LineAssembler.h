#pragma once
// Cuts a byte stream into NMEA lines. A line starts at '$' or '!' and ends
// at CR or LF; a new start inside a line drops the unfinished one, and a line
// that grows past the sentence limit is dropped as a whole. Sensors that also
// speak line forms without a sentence mark have their lines start at any
// character after a line end.

#include <functional>
#include <string>
#include <string_view>

namespace echowright {

enum class LineStart { SentenceMark, AnyCharacter };

class LineAssembler {
public:
    explicit LineAssembler(LineStart start = LineStart::SentenceMark) : m_start(start) {}

    // onLine gets each complete line; onDropped each line given up.
    void feed(const uint8_t* bytes, size_t length, const std::function<void(std::string_view)>& onLine,
              const std::function<void()>& onDropped);
    // Gives up the unfinished line, if any (true when there was one).
    bool dropLine();

private:
    LineStart m_start;
    std::string m_line;
    bool m_inLine = false;
    bool m_overlong = false;
};

} // namespace echowright
