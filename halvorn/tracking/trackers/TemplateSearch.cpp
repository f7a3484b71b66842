#include "tracking/trackers/TemplateSearch.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace tracking {
namespace {

// Clones for the processor the program runs on; none under the sanitizers,
// whose run-time does not resolve them before it starts.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define HALVORN_SEARCH_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define HALVORN_SEARCH_CLONES
#endif

constexpr int kMinBlock = 3;
constexpr int kMaxBlock = 4;
constexpr int kMinPlanned = 2 * kMinBlock;   // smaller templates are matched exactly everywhere
// Rounding of a float sum of products, per tap, with room to spare (2^-23).
constexpr double kFloatStep = 1.2e-7;
// Room between the bound and the floor for the coefficient's own rounding.
constexpr double kBoundSlack = 1e-6;

// A length split into blocks of 3 or 4 pixels, as even as they come.
std::vector<int> blockLengths(int length)
{
    const int count = (length + kMaxBlock - 1) / kMaxBlock;
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(length / count + (i < length % count ? 1 : 0));
    return out;
}

std::vector<cv::Point> peaksIn(cv::Mat& result, double threshold, int maxPeaks)
{
    cv::threshold(result, result, TemplateSearch::kFloor, 0, cv::THRESH_TOZERO);
    std::vector<cv::Point> out;
    double best = 0.0;
    cv::Point at;
    cv::minMaxLoc(result, nullptr, &best, nullptr, &at);
    // A peak must stand above 0: with a threshold of 0 the cleared values would meet it too.
    while (best >= threshold && best > 0.0 && static_cast<int>(out.size()) < maxPeaks) {
        out.push_back(at);
        cv::floodFill(result, at, cv::Scalar(0), nullptr, cv::Scalar(0.1), cv::Scalar(1.0), 4);
        cv::minMaxLoc(result, nullptr, &best, nullptr, &at);
    }
    return out;
}

// Each window's pixel sum and n x its spread (n |W'|^2) along one row of
// positions, from the integral images: exact in double, handed on as float
// for the bound, which allows for their rounding.
HALVORN_SEARCH_CLONES void windowSums(const double* s0, const double* s1, const double* q0, const double* q1, int w,
                                      double n, int across, float* __restrict sums, float* __restrict spreads)
{
    for (int x = 0; x < across; ++x) {
        const double sum = s1[x + w] - s1[x] - s0[x + w] + s0[x];
        const double squares = q1[x + w] - q1[x] - q0[x + w] + q0[x];
        sums[x] = float(sum);
        spreads[x] = float(n * squares - sum * sum);
    }
}

// The sum over a template's blocks of its weight times the image's block
// sum, along one row of positions: 32 positions at a time held in
// registers while every block is added.
using Lanes = float __attribute__((vector_size(32)));

constexpr int kChunk = 4 * int(sizeof(Lanes) / sizeof(float));

// Which runs of 32 windows along a row hold a window that is not flat; true
// when any window of the row is not. The same for every template of a size.
HALVORN_SEARCH_CLONES bool liveChunks(const float* spreads, int across, std::uint8_t* __restrict live)
{
    bool any = false;
    int x0 = 0;
    for (; x0 + kChunk <= across; x0 += kChunk) {
        bool chunk = false;
        for (int x = x0; x < x0 + kChunk; ++x)
            chunk |= spreads[x] > 0.5f;
        live[x0 / kChunk] = chunk;
        any |= chunk;
    }
    for (int x = x0; x < across; ++x)
        any |= spreads[x] > 0.5f;
    return any;
}

HALVORN_SEARCH_CLONES void blockProducts(const float* const* rows, const float* weights, int taps, int across,
                                         const std::uint8_t* live, float* __restrict out)
{
    int x0 = 0;
    for (; x0 + kChunk <= across; x0 += kChunk) {
        // 32 flat windows in a row (a dark or saturated stretch) are ruled out without their products.
        if (!live[x0 / kChunk])
            continue;
        Lanes a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (int k = 0; k < taps; ++k) {
            const float* row = rows[k] + x0;
            const float weight = weights[k];
            Lanes v0, v1, v2, v3;
            std::memcpy(&v0, row, sizeof(Lanes));
            std::memcpy(&v1, row + 8, sizeof(Lanes));
            std::memcpy(&v2, row + 16, sizeof(Lanes));
            std::memcpy(&v3, row + 24, sizeof(Lanes));
            a0 += weight * v0;
            a1 += weight * v1;
            a2 += weight * v2;
            a3 += weight * v3;
        }
        std::memcpy(out + x0, &a0, sizeof(Lanes));
        std::memcpy(out + x0 + 8, &a1, sizeof(Lanes));
        std::memcpy(out + x0 + 16, &a2, sizeof(Lanes));
        std::memcpy(out + x0 + 24, &a3, sizeof(Lanes));
    }
    for (int x = x0; x < across; ++x) {
        float sum = 0.0f;
        for (int k = 0; k < taps; ++k)
            sum += weights[k] * rows[k][x];
        out[x] = sum;
    }
}

// Whether the bound lets a window reach the floor: bound + margin > limit |W'|,
// and the window not flat (its spread, a whole number, at least 1). Compared
// squared, in float, with a thousandth to spare for the rounding: a window
// kept in doubt is only computed exactly.
HALVORN_SEARCH_CLONES void mayMatch(const float* bound, const float* sums, const float* spreads, float marginPerSum,
                                    float limitSquaredPerN, int across, std::uint8_t* __restrict keep)
{
    for (int x = 0; x < across; ++x) {
        const float above = bound[x] + sums[x] * marginPerSum;
        // Without branches, so that the loop is vectorised.
        keep[x] = std::uint8_t((spreads[x] > 0.5f) & (above > 0.0f)
                               & (above * above * 1.001f > limitSquaredPerN * spreads[x]));
    }
}

// The first kept window at or after x (across when none): nearly every
// window is ruled out, so the flags are passed over eight at a time.
int nextKept(const std::uint8_t* keep, int x, int across)
{
    for (; x + 8 <= across; x += 8) {
        std::uint64_t word;
        std::memcpy(&word, keep + x, sizeof word);
        if (word)
            break;
    }
    for (; x < across; ++x)
        if (keep[x])
            return x;
    return across;
}

struct Peak {
    cv::Point at;
    float value;
};

// The candidates (in reading order) in groups of 4-connected neighbours.
template <typename Candidate>
std::vector<std::vector<Candidate>> touchingGroups(const std::vector<Candidate>& candidates, int width)
{
    std::vector<std::size_t> parent(candidates.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    const auto root = [&parent](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    std::unordered_map<std::int64_t, std::size_t> index;
    index.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::int64_t key = std::int64_t(candidates[i].y) * width + candidates[i].x;
        index.emplace(key, i);
        for (const std::int64_t neighbour : {key - 1, key - width}) {
            if (neighbour == key - 1 && candidates[i].x == 0)
                continue;
            const auto found = index.find(neighbour);
            if (found != index.end())
                parent[root(found->second)] = root(i);
        }
    }
    std::unordered_map<std::size_t, std::size_t> groupOf;
    std::vector<std::vector<Candidate>> out;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto inserted = groupOf.emplace(root(i), out.size());
        if (inserted.second)
            out.emplace_back();
        out[inserted.first->second].push_back(candidates[i]);
    }
    return out;
}

// One group's peaks with their values, searched in the group's own bounds
// of `buffer` (left as 0 afterwards for the next group).
template <typename Candidate>
std::vector<Peak> groupPeaks(const std::vector<Candidate>& group, cv::Mat& buffer, double threshold, int maxPeaks)
{
    int left = group.front().x, right = left, top = group.front().y, bottom = top;
    for (const Candidate& c : group) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    cv::Mat result = buffer(cv::Rect(left, top, right - left + 1, bottom - top + 1));
    result.setTo(0);
    for (const Candidate& c : group)
        result.at<float>(c.y - top, c.x - left) = c.value;
    cv::threshold(result, result, TemplateSearch::kFloor, 0, cv::THRESH_TOZERO);
    std::vector<Peak> out;
    double best = 0.0;
    cv::Point at;
    cv::minMaxLoc(result, nullptr, &best, nullptr, &at);
    while (best >= threshold && best > 0.0 && static_cast<int>(out.size()) < maxPeaks) {
        out.push_back({at + cv::Point(left, top), result.at<float>(at)});
        cv::floodFill(result, at, cv::Scalar(0), nullptr, cv::Scalar(0.1), cv::Scalar(1.0), 4);
        cv::minMaxLoc(result, nullptr, &best, nullptr, &at);
    }
    result.setTo(0);
    return out;
}

struct Moments {
    std::int64_t sum = 0;
    std::int64_t squares = 0;
};

Moments momentsOf(const cv::Mat& m)
{
    Moments out;
    for (int r = 0; r < m.rows; ++r) {
        const std::uint8_t* p = m.ptr<std::uint8_t>(r);
        for (int c = 0; c < m.cols; ++c) {
            out.sum += p[c];
            out.squares += int(p[c]) * int(p[c]);
        }
    }
    return out;
}

} // namespace

std::vector<cv::Point> matchPeaks(const cv::Mat& image, const cv::Mat& templ, double threshold, int maxPeaks,
                                  cv::Mat& result)
{
    cv::matchTemplate(image, templ, result, cv::TM_CCOEFF_NORMED);
    return peaksIn(result, threshold, maxPeaks);
}

struct TemplateSearch::Plan {
    struct Tap {
        int dx;
        int dy;
        const cv::Mat* blocks;
        float weight;
    };
    std::vector<Tap> taps;
    double limit = 0.0;         // (floor - eps) x |T'| > 0: a window below limit x |W'| cannot match
    double marginPerSum = 0.0;  // rounding and the weights' own sum, per unit of the window's pixel sum
};

void TemplateSearch::setImage(const cv::Mat& image, WorkerPool* pool)
{
    CV_Assert(image.type() == CV_8UC1);
    m_image = image;
    // The integral images, then the four block sums, each its own part.
    const auto part = [&](std::size_t k) {
        if (k == 0) {
            cv::integral(image, m_sum, m_sqsum, CV_64F, CV_64F);
            return;
        }
        const int w = kMinBlock + int(k - 1) / 2;
        const int h = kMinBlock + int(k - 1) % 2;
        cv::boxFilter(image, m_blocks[w - kMinBlock][h - kMinBlock], CV_32F, cv::Size(w, h), cv::Point(0, 0), false,
                      cv::BORDER_CONSTANT);
    };
    if (pool)
        pool->run(5, part);
    else
        for (std::size_t k = 0; k < 5; ++k)
            part(k);
}

bool TemplateSearch::planFor(const cv::Mat& templ, Plan& plan) const
{
    if (templ.cols < kMinPlanned || templ.rows < kMinPlanned)
        return false;
    const double n = double(templ.total());
    const Moments t = momentsOf(templ);
    const double mean = double(t.sum) / n;
    const double norm = std::sqrt((n * double(t.squares) - double(t.sum) * double(t.sum)) / n);
    // The weights are the template's block means less its mean, as floats;
    // the bound below holds for whatever weights are used.
    double residual = 0.0;
    double weightSum = 0.0;
    double largest = 0.0;
    int y0 = 0;
    for (int h : blockLengths(templ.rows)) {
        int x0 = 0;
        for (int w : blockLengths(templ.cols)) {
            const cv::Mat block = templ(cv::Rect(x0, y0, w, h));
            const float weight = float(double(momentsOf(block).sum) / (w * h) - mean);
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    const double d = double(block.at<std::uint8_t>(r, c)) - mean - double(weight);
                    residual += d * d;
                }
            weightSum += double(weight) * w * h;
            largest = std::max(largest, double(std::fabs(weight)));
            plan.taps.push_back({x0, y0, &m_blocks[w - kMinBlock][h - kMinBlock], weight});
            x0 += w;
        }
        y0 += h;
    }
    const double eps = std::sqrt(residual) / norm;
    // Blocks that leave this much of the template out rule out no window.
    if (kFloor - kBoundSlack - eps < 1e-3)
        return false;
    plan.limit = (kFloor - kBoundSlack - eps) * norm;
    plan.marginPerSum = double(plan.taps.size()) * kFloatStep * largest + std::fabs(weightSum) / n;
    return true;
}

struct TemplateSearch::Sweep {
    const cv::Mat* templ;
    const Plan* plan;   // null: every window that is not flat is computed
    std::vector<Candidate>* out;
};

void TemplateSearch::collectRows(int w, int h, const std::vector<Sweep>& sweeps, int y0, int y1) const
{
    const int across = m_image.cols - w + 1;
    const double n = double(w) * h;
    std::vector<float> bound(static_cast<std::size_t>(across), 0.0f);
    std::vector<float> sums(static_cast<std::size_t>(across));
    std::vector<float> spreads(static_cast<std::size_t>(across));
    std::vector<std::uint8_t> keep(static_cast<std::size_t>(across));
    std::vector<std::uint8_t> live(static_cast<std::size_t>(across / kChunk + 1));
    struct Prepared {
        Moments t;
        double templateSpread = 0.0;
        std::vector<const float*> rows;
        std::vector<float> weights;
    };
    std::vector<Prepared> prepared(sweeps.size());
    for (std::size_t i = 0; i < sweeps.size(); ++i) {
        Prepared& p = prepared[i];
        p.t = momentsOf(*sweeps[i].templ);
        p.templateSpread = n * double(p.t.squares) - double(p.t.sum) * double(p.t.sum);
        if (sweeps[i].plan) {
            p.rows.resize(sweeps[i].plan->taps.size());
            for (const Plan::Tap& tap : sweeps[i].plan->taps)
                p.weights.push_back(tap.weight);
        }
    }
    for (int y = y0; y < y1; ++y) {
        const double* s0 = m_sum.ptr<double>(y);
        const double* s1 = m_sum.ptr<double>(y + h);
        const double* q0 = m_sqsum.ptr<double>(y);
        const double* q1 = m_sqsum.ptr<double>(y + h);
        // The windows' sums depend on their size only: once a row for every template of the size.
        windowSums(s0, s1, q0, q1, w, n, across, sums.data(), spreads.data());
        // A row of flat windows (dark water, a saturated stretch) matches nothing.
        if (!liveChunks(spreads.data(), across, live.data()))
            continue;
        for (std::size_t i = 0; i < sweeps.size(); ++i) {
            const cv::Mat& templ = *sweeps[i].templ;
            const Plan* plan = sweeps[i].plan;
            Prepared& p = prepared[i];
            if (plan) {
                for (std::size_t k = 0; k < p.rows.size(); ++k)
                    p.rows[k] = plan->taps[k].blocks->ptr<float>(y + plan->taps[k].dy) + plan->taps[k].dx;
                blockProducts(p.rows.data(), p.weights.data(), int(p.rows.size()), across, live.data(),
                              bound.data());
                mayMatch(bound.data(), sums.data(), spreads.data(), float(plan->marginPerSum),
                         float(plan->limit * plan->limit / n), across, keep.data());
            } else {
                for (int x = 0; x < across; ++x)
                    keep[std::size_t(x)] = spreads[std::size_t(x)] > 0.5f;   // a flat window correlates with nothing
            }
            for (int x = nextKept(keep.data(), 0, across); x < across; x = nextKept(keep.data(), x + 1, across)) {
                const double sum = s1[x + w] - s1[x] - s0[x + w] + s0[x];
                const double spread = n * (q1[x + w] - q1[x] - q0[x + w] + q0[x]) - sum * sum;
                if (spread <= 0.0)
                    continue;
                std::int64_t products = 0;
                for (int r = 0; r < h; ++r) {
                    const std::uint8_t* a = templ.ptr<std::uint8_t>(r);
                    const std::uint8_t* b = m_image.ptr<std::uint8_t>(y + r) + x;
                    int row = 0;
                    for (int c = 0; c < w; ++c)
                        row += int(a[c]) * int(b[c]);
                    products += row;
                }
                const double numerator = double(std::int64_t(n) * products - std::int64_t(sum) * p.t.sum);
                const double coefficient = std::clamp(numerator / std::sqrt(spread * p.templateSpread), -1.0, 1.0);
                if (coefficient > kFloor - 2 * kBoundSlack)
                    sweeps[i].out->push_back({x, y, float(coefficient)});
            }
        }
    }
}

namespace {

bool isFlat(const cv::Mat& templ)
{
    const Moments t = momentsOf(templ);
    return double(templ.total()) * double(t.squares) - double(t.sum) * double(t.sum) <= 0.0;
}

} // namespace

std::vector<cv::Point> TemplateSearch::flatPeaks(const cv::Mat& templ, double threshold, int maxPeaks) const
{
    // A flat template: OpenCV calls every position a full match.
    cv::Mat result = takeScratch();
    std::vector<cv::Point> out = matchPeaks(m_image, templ, threshold, maxPeaks, result);
    giveScratch(result);
    return out;
}

std::vector<cv::Point> TemplateSearch::peaks(const cv::Mat& templ, double threshold, int maxPeaks) const
{
    CV_Assert(templ.type() == CV_8UC1);
    if (m_image.empty() || templ.empty() || templ.rows > m_image.rows || templ.cols > m_image.cols)
        return {};
    if (isFlat(templ))
        return flatPeaks(templ, threshold, maxPeaks);
    Plan plan;
    const bool planned = planFor(templ, plan);
    std::vector<Candidate> candidates;
    collectRows(templ.cols, templ.rows, {Sweep {&templ, planned ? &plan : nullptr, &candidates}}, 0,
                m_image.rows - templ.rows + 1);
    return peaksFrom(candidates, threshold, maxPeaks);
}

std::vector<std::vector<cv::Point>> TemplateSearch::peaksOfAll(const std::vector<cv::Mat>& templates, double threshold,
                                                               int maxPeaks, WorkerPool& pool) const
{
    // Rows of window positions a part searches: few enough that the parts
    // share out evenly, enough that a part's set-up does not show.
    constexpr int kBandRows = 48;
    const std::size_t count = templates.size();
    std::vector<std::vector<cv::Point>> out(count);
    if (m_image.empty())
        return out;
    struct Job {
        bool searched = false;
        bool flat = false;
        bool planned = false;
        Plan plan;
        std::vector<std::vector<Candidate>> bands;
    };
    std::vector<Job> jobs(count);
    // The templates by size, sizes in the order they first come.
    std::vector<std::pair<cv::Size, std::vector<std::size_t>>> sizes;
    for (std::size_t k = 0; k < count; ++k) {
        const cv::Mat& templ = templates[k];
        if (templ.type() != CV_8UC1 || templ.empty() || templ.rows > m_image.rows || templ.cols > m_image.cols)
            continue;
        Job& job = jobs[k];
        job.searched = true;
        if (isFlat(templ)) {
            job.flat = true;
            continue;
        }
        job.planned = planFor(templ, job.plan);
        const auto same =
            std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) { return s.first == templ.size(); });
        if (same == sizes.end())
            sizes.push_back({templ.size(), {k}});
        else
            same->second.push_back(k);
    }
    struct Part {
        std::size_t size;
        int y0;
        int y1;
        std::size_t band;
    };
    std::vector<Part> parts;
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        const int positions = m_image.rows - sizes[s].first.height + 1;
        const int bands = (positions + kBandRows - 1) / kBandRows;
        for (const std::size_t k : sizes[s].second)
            jobs[k].bands.resize(std::size_t(bands));
        for (int b = 0; b < bands; ++b)
            parts.push_back({s, b * kBandRows, std::min(positions, (b + 1) * kBandRows), std::size_t(b)});
    }
    pool.run(parts.size(), [&](std::size_t i) {
        const Part& part = parts[i];
        std::vector<Sweep> sweeps;
        for (const std::size_t k : sizes[part.size].second)
            sweeps.push_back({&templates[k], jobs[k].planned ? &jobs[k].plan : nullptr, &jobs[k].bands[part.band]});
        collectRows(sizes[part.size].first.width, sizes[part.size].first.height, sweeps, part.y0, part.y1);
    });
    pool.run(count, [&](std::size_t k) {
        Job& job = jobs[k];
        if (!job.searched)
            return;
        try {
            if (job.flat) {
                out[k] = flatPeaks(templates[k], threshold, maxPeaks);
                return;
            }
            std::vector<Candidate> candidates;
            for (const std::vector<Candidate>& band : job.bands)
                candidates.insert(candidates.end(), band.begin(), band.end());
            out[k] = peaksFrom(candidates, threshold, maxPeaks);
        } catch (const cv::Exception&) {
            out[k].clear();   // an OpenCV refusal costs this template's peaks, not the others'
        }
    });
    return out;
}

std::vector<cv::Point> TemplateSearch::peaksFrom(const std::vector<Candidate>& candidates, double threshold,
                                                 int maxPeaks) const
{
    // Without a value that reaches the threshold no peak is taken at all.
    const bool any = std::any_of(candidates.begin(), candidates.end(), [threshold](const Candidate& c) {
        return double(c.value) >= threshold && c.value > 0.0f;
    });
    if (!any)
        return {};
    // Every coefficient outside the candidates is 0, and neither the peak
    // search nor the flood fill (it never steps from above 0.7 down to 0)
    // crosses from one group of touching candidates to another. So each
    // group is searched alone in a small window, and the groups' peaks are
    // merged as one search over the whole result would take them: largest
    // first, the first in reading order among equals.
    std::vector<std::vector<Peak>> groups;
    cv::Mat buffer = takeScratch();
    buffer.create(m_image.size(), CV_32F);   // one frame-sized buffer serves every template size
    for (const std::vector<Candidate>& group : touchingGroups(candidates, m_image.cols))
        groups.push_back(groupPeaks(group, buffer, threshold, maxPeaks));
    giveScratch(buffer);
    std::vector<cv::Point> out;
    std::vector<std::size_t> next(groups.size(), 0);
    while (static_cast<int>(out.size()) < maxPeaks) {
        const Peak* best = nullptr;
        std::size_t from = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (next[g] >= groups[g].size())
                continue;
            const Peak& p = groups[g][next[g]];
            if (!best || p.value > best->value
                || (p.value == best->value && (p.at.y < best->at.y || (p.at.y == best->at.y && p.at.x < best->at.x)))) {
                best = &p;
                from = g;
            }
        }
        if (!best)
            break;
        out.push_back(best->at);
        ++next[from];
    }
    return out;
}

cv::Mat TemplateSearch::takeScratch() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_scratch.empty())
        return cv::Mat();
    cv::Mat out = m_scratch.back();
    m_scratch.pop_back();
    return out;
}

void TemplateSearch::giveScratch(cv::Mat scratch) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_scratch.push_back(scratch);
}

} // namespace tracking
