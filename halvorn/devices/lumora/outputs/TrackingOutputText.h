#pragma once
// The tracking text that the tracker's results write (on the tracker's
// worker thread) and the sentence timer reads (on the GUI thread), with its
// fresh-data flag and the time of the last result. Everything is guarded by
// one mutex; no call leaves the object while it is held.

#include <QString>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace gui::lumora {

class TrackingOutputText {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kStaleAfter {1000};

    explicit TrackingOutputText(Clock clock = {});

    // A new tracking result: the text, marked fresh, timed now.
    void update(const QString& text);
    // The text for the next sentence; empty before the first result. A
    // result older than a second no longer claims a target: its target
    // flag (after the second comma) becomes 0 until the next result.
    std::optional<QString> forSentence();
    QString current() const;

private:
    Clock m_clock;
    mutable std::mutex m_mutex;
    // Kept as plain bytes: nothing implicitly shared crosses the threads.
    std::optional<std::string> m_text;
    bool m_fresh = false;
    std::chrono::steady_clock::time_point m_updated;
};

} // namespace gui::lumora
