// Raw AHRS samples into the compass's 20-minute history at 100, 400 and 1000
// samples a second, the history full from the start, beside a std::deque of
// the same entries pushed in front and popped from the back at the same
// bound. Prints ns a sample and the ratio (goal: within 3x).

#include "devices/compass/model/CompassRawHistory.h"

#include <chrono>
#include <cstdio>
#include <deque>

namespace {

using Clock = std::chrono::steady_clock;

// The three moduli are different primes, so the magnetic values repeat together only after 97 x 89
// x 83 = 716,539 samples, at little cost per sample.
VQF::AHRSRawDataRecord sample(int i)
{
    VQF::AHRSRawDataRecord r;
    r.magX = float(i % 97);
    r.magY = float(i % 89);
    r.magZ = float(i % 83);
    r.grvZ = 9.81f;
    return r;
}

// The number of entries the age limit allows at this rate, capped by the history's own maximum.
// Twenty minutes at 100 a second would be 120,000.
std::size_t boundAt(int rateHz)
{
    const std::size_t byAge = std::size_t(gui::CompassRawHistory::kKeptMs / 1000) * std::size_t(rateHz);
    return byAge < gui::CompassRawHistory::kMaxEntries ? byAge : gui::CompassRawHistory::kMaxEntries;
}

double historyNs(int rateHz, int samples)
{
    gui::CompassRawHistory history;
    // Time is summed as a double and cut to whole milliseconds only when passed on. At 400 a
    // second the step is 2.5 ms and the stamps run 0, 2, 5, 7 without drifting.
    const double stepMs = 1000.0 / rateHz;
    const QTime time(12, 0);
    // Ten samples past the bound, so the history is already full when the clock starts.
    const std::size_t fill = boundAt(rateHz) + 10;
    double now = 0;
    for (std::size_t i = 0; i < fill; ++i, now += stepMs)
        history.add(time, std::int64_t(now), sample(int(i)));
    const auto start = Clock::now();
    // The time runs on from the filling loop, so the stamps never step back.
    for (int i = 0; i < samples; ++i, now += stepMs)
        history.add(time, std::int64_t(now), sample(i));
    const auto end = Clock::now();
    if (history.entries().size() > gui::CompassRawHistory::kMaxEntries)
        std::printf("bound broken\n");
    return std::chrono::duration<double, std::nano>(end - start).count() / samples;
}

double dequeNs(int rateHz, int samples)
{
    std::deque<gui::CompassRawHistory::Entry> entries;
    const std::size_t bound = boundAt(rateHz);
    const double stepMs = 1000.0 / rateHz;
    const QTime time(12, 0);
    double now = 0;
    for (std::size_t i = 0; i < bound; ++i, now += stepMs)
        entries.push_front({time, std::int64_t(now), sample(int(i))});
    const auto start = Clock::now();
    for (int i = 0; i < samples; ++i, now += stepMs) {
        // One in and one out keeps the deque at its bound, with one entry more only between the
        // two calls.
        entries.push_front({time, std::int64_t(now), sample(i)});
        entries.pop_back();
    }
    const auto end = Clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / samples;
}

} // namespace

int main()
{
    constexpr int kSamples = 2000000;
    std::printf("rate_hz kept history_ns deque_ns ratio\n");
    for (const int rate : {100, 400, 1000}) {
        // The lowest of three rounds is kept for each side; 1e30 merely loses to the first real
        // time. A history at 30 ns beside a deque at 10 ns prints 3.00, the limit of the goal.
        double best = 1e30, base = 1e30;
        for (int round = 0; round < 3; ++round) {
            const double h = historyNs(rate, kSamples);
            const double d = dequeNs(rate, kSamples);
            best = h < best ? h : best;
            base = d < base ? d : base;
        }
        std::printf("%d %zu %.1f %.1f %.2f\n", rate, boundAt(rate), best, base, best / base);
    }
    return 0;
}
