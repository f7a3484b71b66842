/*
 * Erodes or dilates by splitting the kernel into one horizontal run per row and handling the two
 * directions separately. setKernel turns a kernel into runs and the distinct spans among them;
 * apply then has runExtremes work out each span's extremes along every image line, and folds those
 * lines together vertically. setKernel must have accepted a kernel before apply may run. The work
 * buffers belong to the object, so it serves one call at a time.
 */
#include "tracking/trackers/RunMorphology.h"

#include <algorithm>
#include <cstdint>

namespace tracking {

namespace {

template <bool Minimum>
inline std::uint8_t pick(std::uint8_t a, std::uint8_t b)
{
    return Minimum ? std::min(a, b) : std::max(a, b);
}

// out[i] = pick(a[i], b[i]) for `count` pixels: one vectorised pass.
template <bool Minimum>
void combine(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* __restrict out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = pick<Minimum>(a[i], b[i]);
}

// into[i] = pick(into[i], line[i]).
template <bool Minimum>
void fold(std::uint8_t* __restrict into, const std::uint8_t* __restrict line, int count)
{
    for (int i = 0; i < count; ++i)
        into[i] = pick<Minimum>(into[i], line[i]);
}

// Covers a run of any length with two power-of-two windows that may overlap, since counting a
// pixel twice changes no minimum or maximum. A run of 5 uses level 2: two windows of 4 pixels,
// starting 1 apart.
template <bool Minimum>
void runExtremes(const cv::Mat& in, const std::vector<std::pair<int, int>>& spans, std::vector<cv::Mat>& lines,
                 std::vector<std::vector<std::uint8_t>>& doubling)
{
    const std::uint8_t identity = Minimum ? 255 : 0;
    int left = 0;
    int right = 0;
    int longest = 1;
    // The padding matches the furthest reach on either side: spans (-1, 3) and (0, 1) give left 1
    // and right 1.
    for (const auto& [first, length] : spans) {
        left = std::max(left, -first);
        right = std::max(right, first + length - 1);
        longest = std::max(longest, length);
    }
    int levels = 1;
    while ((1 << levels) <= longest)
        ++levels;
    const int width = in.cols;
    const int padded = left + width + right;
    doubling.resize(std::size_t(levels));
    for (auto& level : doubling)
        level.assign(std::size_t(padded), identity);
    for (int y = 0; y < in.rows; ++y) {
        // Level k holds the extreme of 2^k pixels from each place; beyond the image, the identity.
        std::copy_n(in.ptr<std::uint8_t>(y), width, doubling[0].data() + left);
        for (int k = 1; k < levels; ++k) {
            const int step = 1 << (k - 1);
            // The last `step` places keep the identity; no span reads them, because its windows
            // end within the padded line.
            combine<Minimum>(doubling[std::size_t(k - 1)].data(), doubling[std::size_t(k - 1)].data() + step,
                             doubling[std::size_t(k)].data(), padded - step);
        }
        for (std::size_t s = 0; s < spans.size(); ++s) {
            const auto [first, length] = spans[s];
            int k = 0;
            while ((2 << k) <= length)
                ++k;
            const std::uint8_t* level = doubling[std::size_t(k)].data() + left + first;
            combine<Minimum>(level, level + (length - (1 << k)), lines[s].ptr<std::uint8_t>(y), width);
        }
    }
}

} // namespace

bool RunMorphology::setKernel(const cv::Mat& kernel, cv::Point anchor)
{
    if (kernel.empty() || kernel.type() != CV_8UC1)
        return false;
    // A negative coordinate means the kernel's middle, each axis by itself: 5 columns give 2.
    if (anchor.x < 0)
        anchor.x = kernel.cols / 2;
    if (anchor.y < 0)
        anchor.y = kernel.rows / 2;
    std::vector<Run> runs;
    for (int r = 0; r < kernel.rows; ++r) {
        const std::uint8_t* row = kernel.ptr<std::uint8_t>(r);
        int first = -1;
        int last = -1;
        for (int c = 0; c < kernel.cols; ++c) {
            if (!row[c])
                continue;
            if (first < 0)
                first = c;
            else if (last != c - 1)
                return false;   // a second run on this row
            last = c;
        }
        if (first >= 0)
            runs.push_back({r - anchor.y, first - anchor.x, last - first + 1});
    }
    if (runs.empty())
        return false;
    // Stored only after every row has passed, so a rejected kernel leaves the earlier one in use.
    m_runs = runs;
    m_spans.clear();
    m_spanOfRun.clear();
    // Rows with equal spans share one pass: a 3x3 cross anchored at its centre has three runs but
    // two spans, (0, 1) and (-1, 3), so m_spanOfRun is 0, 1, 0.
    for (const Run& run : m_runs) {
        const std::pair<int, int> span(run.first, run.length);
        auto found = std::find(m_spans.begin(), m_spans.end(), span);
        if (found == m_spans.end())
            found = m_spans.insert(m_spans.end(), span);
        m_spanOfRun.push_back(int(found - m_spans.begin()));
    }
    return true;
}

void RunMorphology::apply(const cv::Mat& in, cv::Mat& out, bool minimum)
{
    CV_Assert(in.type() == CV_8UC1 && !m_runs.empty());
    m_lines.resize(m_spans.size());
    for (cv::Mat& m : m_lines)
        m.create(in.size(), CV_8UC1);
    if (minimum)
        runExtremes<true>(in, m_spans, m_lines, m_doubling);
    else
        runExtremes<false>(in, m_spans, m_lines, m_doubling);
    m_result.create(in.size(), CV_8UC1);
    const int width = in.cols;
    for (int y = 0; y < in.rows; ++y) {
        std::uint8_t* row = m_result.ptr<std::uint8_t>(y);
        // Starting from the identity lets the first run fold in like the others; a pixel whose
        // runs all fall outside the image stays 255 when eroding, 0 when dilating.
        std::fill_n(row, width, std::uint8_t(minimum ? 255 : 0));
        for (std::size_t r = 0; r < m_runs.size(); ++r) {
            const int from = y + m_runs[r].row;
            if (from < 0 || from >= in.rows)
                continue;   // lines outside the image never decide
            const std::uint8_t* line = m_lines[std::size_t(m_spanOfRun[r])].ptr<std::uint8_t>(from);
            if (minimum)
                fold<true>(row, line, width);
            else
                fold<false>(row, line, width);
        }
    }
    m_result.copyTo(out);
}

} // namespace tracking
