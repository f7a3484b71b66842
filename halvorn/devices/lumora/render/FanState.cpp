/*
 * Turns a table of beam bearings into a triangle strip on the CPU and thins it for drawing.
 * buildFan puts a table that needs a new mesh through acceptBearings, writes the vertices into the
 * state and raises meshGeneration. drawnVertexIndices reads those vertices and bearings back, so
 * it runs after a build, with the same n if beam edges are to stay vertices.
 */
#include "devices/lumora/render/FanState.h"

#include <algorithm>

namespace opengl {

namespace {

constexpr int kMaxSegmentsPerBeam = 256;
constexpr double kMaxDrawnStep = 1.0 * M_PI / 180.0;
// The single-precision 1.0e-4 the bearing check compares with.
constexpr double kSmallestBearing = static_cast<double>(1.0e-4f);

// Neighbouring beams share an edge pair, hence the single extra one: 3 bearings with n = 4 give 2
// x 4 + 1 = 9 pairs. Needs at least one bearing, as the unsigned subtraction would wrap at 0.
std::size_t pairCount(std::size_t bearings, int n) { return (bearings - 1) * static_cast<std::size_t>(n) + 1; }

} // namespace

int segmentsPerBeam(int fanResolution) { return fanResolution < 2 ? 1 : std::min(fanResolution, kMaxSegmentsPerBeam); }

bool acceptBearings(const FanState& state, const std::vector<double>& bearings, bool zoomView)
{
    if (!zoomView || bearings == state.bearings || bearings.size() == 1)
        return true;
    for (std::size_t i = 0; i + 1 < bearings.size(); ++i) {
        const double b = bearings[i];
        if (std::isnan(b) || (b != 0.0 && std::fabs(b) < kSmallestBearing))
            return false;
    }
    return true;
}

bool buildFan(FanState& state, const std::vector<double>& bearings, int n, double minRange, double maxRange,
              bool zoomView)
{
    const std::size_t count = bearings.size();
    if (count < 2)
        return false;
    n = std::max(n, 1);
    const std::size_t pairs = pairCount(count, n);
    // The vertex count stands in for n, which the state does not store: another n over the same
    // table gives another size.
    if (minRange == state.minRange && maxRange == state.maxRange && state.vertices.size() == 10 * pairs &&
        bearings == state.bearings)
        return true;
    state.minRange = minRange;
    state.maxRange = maxRange;
    if (!acceptBearings(state, bearings, zoomView))
        return false;
    state.bearings = bearings;
    state.vertices.assign(10 * pairs, 0.0f);
    // Beam i starts at u = i / count: with 3 bearings and n = 4, pair 4 gets 4/12.
    const float uScale = 1.0f / static_cast<float>(count * static_cast<std::size_t>(n));
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const double a = bearings[i] + M_PI / 2;
        const double next = bearings[i + 1] + M_PI / 2;
        if (next > a)
            break;
        const int steps = i + 2 == count ? n + 1 : n;
        for (int s = 0; s < steps; ++s, ++k) {
            const double theta = a - s * (a - next) / n;
            const float u = static_cast<float>(k) * uScale;
            const double c = std::cos(theta);
            const double si = std::sin(theta);
            float* pair = &state.vertices[k * 10];
            pair[0] = static_cast<float>(maxRange * c);
            pair[1] = static_cast<float>(maxRange * si);
            pair[3] = u;
            pair[4] = 1.0f;
            pair[5] = static_cast<float>(minRange * c);
            pair[6] = static_cast<float>(minRange * si);
            pair[8] = u;
        }
    }
    ++state.meshGeneration;
    return true;
}

std::vector<GLuint> drawnVertexIndices(const FanState& state, int n)
{
    const std::size_t pairs = state.vertices.size() / 10;
    std::vector<GLuint> indices;
    if (pairs == 0)
        return indices;
    n = std::max(n, 1);
    int stride = 1;
    if (pairs > 1 && state.bearings.size() >= 2) {
        const double sweep = std::fabs(state.bearings.front() - state.bearings.back());
        const double step = sweep / static_cast<double>(pairs - 1);
        const int widest = step > 0.0 ? static_cast<int>(kMaxDrawnStep / step) : 1;
        // 120 degrees over 256 steps is 0.47 degrees a step, so widest is 2 and, with n = 256, so
        // is the stride. At 0.09 degrees and n = 4 widest is 11, rounded down to 8, two whole
        // beams.
        if (widest >= n)
            stride = (widest / n) * n;
        else
            for (int d = std::max(widest, 1); d >= 1; --d)
                if (n % d == 0) {
                    stride = d;
                    break;
                }
    }
    indices.reserve(2 * (pairs / static_cast<std::size_t>(stride) + 2));
    for (std::size_t k = 0; k < pairs; k += static_cast<std::size_t>(stride)) {
        indices.push_back(static_cast<GLuint>(2 * k));
        indices.push_back(static_cast<GLuint>(2 * k + 1));
    }
    // A stride that does not divide pairs - 1 steps past the last pair, which would cut the fan
    // short, so that pair is added here.
    if ((pairs - 1) % static_cast<std::size_t>(stride) != 0) {
        indices.push_back(static_cast<GLuint>(2 * (pairs - 1)));
        indices.push_back(static_cast<GLuint>(2 * (pairs - 1) + 1));
    }
    return indices;
}

} // namespace opengl
