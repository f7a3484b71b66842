#pragma once
// Super sampling: each new frame is registered against the previous
// (registered) one on the registration worker and the two are averaged, so
// the image gains detail over pings. While a registration runs, new frames
// are dropped and counted. The worker gets read-only buffers of its own and
// hands back its result; no buffer is written by two threads.
// GUI thread only.

#include "ECDLogDataTypes/TgtImg.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace lumora {

constexpr std::size_t kRegistrationHistory = 30;

using Pixels01 = std::shared_ptr<const std::vector<double>>;   // one value per pixel, 0..1

struct RegistrationRequest {
    Pixels01 previous;   // the previous registered frame
    Pixels01 current;    // the new frame
    int width = 0;       // beams
    int height = 0;      // range lines
    double upscaleFactor = 1.0;
    double errorLimit = 0.75;
};

class SuperSampling {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Request = std::function<void(const RegistrationRequest&)>;

    explicit SuperSampling(Request request, Clock clock = std::chrono::steady_clock::now);

    void setUpscaleFactor(double factor) { m_upscale = factor; }
    void setErrorLimit(double limit) { m_errorLimit = limit; }
    bool busy() const { return m_busy; }

    // A frame that arrived while a registration runs: dropped, counted.
    void countSkipped();
    // Starts registering `frame`; `current` (the model's current image) shows
    // the last registered image until the registration completes.
    void start(const CTgtImg& frame, CTgtImg& current, bool mirrorRows);
    // The worker's answer, `registered` being the previous frame registered
    // onto the new one (empty on failure).
    void onRegistrationComplete(bool success, const std::vector<double>& registered, CTgtImg& current,
                                bool mirrorRows);

    // Newest first, at most kRegistrationHistory entries each.
    const std::deque<double>& durationsMs() const { return m_durations; }
    const std::deque<int>& skippedFrames() const { return m_skipped; }

private:
    Request m_request;
    Clock m_clock;
    double m_upscale = 1.0;
    double m_errorLimit = 0.75;
    std::shared_ptr<std::vector<double>> m_new;
    std::shared_ptr<std::vector<double>> m_previous;
    bool m_busy = false;
    std::chrono::steady_clock::time_point m_started;
    std::deque<double> m_durations;
    std::deque<int> m_skipped;
};

} // namespace lumora
