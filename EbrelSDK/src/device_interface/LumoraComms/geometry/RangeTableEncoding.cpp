#include "geometry/RangeTableEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lmr {

namespace {

constexpr size_t Entries = CLumoraGainVars::TableEntries;
constexpr int32_t MaxCount = CLumoraGainVars::MaxRunCount;
// Each restart coarsens; these bounds are never reached with real curves
// (ten times coarser four times flattens any DAC curve), they only make sure
// the loop ends.
constexpr int MaxRestartsA = 17;
constexpr int MaxRestartsB = 64;
// Keeps the linear gain of absurd curves inside exact double integers.
constexpr double LinearGainCap = 4503599627370496.0;   // 2^52

// Appends entries to a table of fixed size; full() once no room is left for
// the end entry.
class TableWriter {
public:
    explicit TableWriter(std::vector<RangeTableEntry>& table) : m_table(table)
    {
        m_table.assign(Entries, RangeTableEntry{});
    }
    bool append(int64_t value, int32_t count)
    {
        m_table[m_used++] = {static_cast<int32_t>(value), count};
        return m_used < Entries;
    }
    // A run longer than a count can hold goes out in pieces of 63.
    bool appendSplit(int64_t value, int32_t count)
    {
        while (count > MaxCount) {
            if (!append(value, MaxCount))
                return false;
            count -= MaxCount;
        }
        return append(value, count);
    }

private:
    std::vector<RangeTableEntry>& m_table;
    size_t m_used = 0;
};

int64_t truncateTo(double value, int64_t quantum)
{
    return static_cast<int64_t>(std::trunc(value / static_cast<double>(quantum))) * quantum;
}

bool tryEncodeA(const std::vector<double>& dac, int64_t q, std::vector<RangeTableEntry>& table)
{
    TableWriter writer(table);
    if (dac.size() < 2)
        return true;
    int64_t step = (1024 / q) * q;
    int32_t count = 1;
    double reconstructed = 1024.0;
    bool follow = false;
    for (size_t i = 1; i < dac.size(); ++i) {
        const double lag = dac[i - 1] - reconstructed;
        int64_t k;
        if (lag > 10.0)
            k = truncateTo(lag, q);
        else if (follow)
            k = truncateTo(dac[i] - reconstructed, q);
        else
            k = truncateTo(dac[i] - dac[i - 1], q);
        reconstructed += static_cast<double>(k);
        if (k == step) {
            ++count;
            follow = false;
            continue;
        }
        if (step >= CLumoraGainVars::TableALimit || !writer.appendSplit(step, count))
            return false;
        count = 1;
        follow = true;
        step = k;
    }
    return true;
}

// A whole number of gain steps as an integer; differences of capped gains
// stay inside what the integer holds, and anything else (NaN) counts as none.
int64_t wholeSteps(double steps)
{
    if (!(steps > -2.0 * LinearGainCap && steps < 2.0 * LinearGainCap))
        return steps >= 2.0 * LinearGainCap ? static_cast<int64_t>(2.0 * LinearGainCap) : 0;
    return static_cast<int64_t>(steps);
}

double linearGain(double db)
{
    return std::min(1024.0 * std::pow(10.0, db / 20.0), LinearGainCap);
}

bool tryEncodeB(const std::vector<double>& d, double tolerance, std::vector<RangeTableEntry>& table)
{
    TableWriter writer(table);
    if (d.size() < 2)
        return true;
    double accumulated = std::trunc(linearGain(d[0]));
    int64_t step = wholeSteps(accumulated);
    int32_t count = 1;
    for (size_t i = 1; i < d.size(); ++i) {
        const double err = d[i] - 20.0 * std::log10((accumulated + static_cast<double>(step)) / 1024.0);
        int64_t n = step;
        if (std::fabs(err) > tolerance)
            n = std::max<int64_t>(wholeSteps(std::trunc(linearGain(d[i]) - accumulated)), 0);
        if (n != step) {
            if (step < CLumoraGainVars::TableBLimit && count <= MaxCount) {
                if (!writer.append(step, count))
                    return false;
            } else if (step >= CLumoraGainVars::TableBLimit / 2) {
                return false;
            } else if (!writer.appendSplit(step, count)) {
                return false;
            }
            count = 1;
        } else {
            ++count;
        }
        accumulated += static_cast<double>(n);
        step = n;
    }
    return true;
}

void endOnly(std::vector<RangeTableEntry>& table) { table.assign(Entries, RangeTableEntry{}); }

} // namespace

void encodeTableA(const std::vector<double>& dacCode, std::vector<RangeTableEntry>& table)
{
    int64_t quantum = 1;
    for (int attempt = 0; attempt <= MaxRestartsA; ++attempt, quantum *= 10) {
        if (tryEncodeA(dacCode, quantum, table))
            return;
    }
    endOnly(table);
}

void encodeTableB(const std::vector<double>& digitalGainDb, std::vector<RangeTableEntry>& table)
{
    double tolerance = 1.0 / 32.0;
    for (int attempt = 0; attempt <= MaxRestartsB; ++attempt, tolerance *= 2.0) {
        if (tryEncodeB(digitalGainDb, tolerance, table))
            return;
    }
    endOnly(table);
}

} // namespace lmr
