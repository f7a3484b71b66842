#include "gain/GainTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lmr {

namespace {

constexpr double InitialTolerance = 1.0 / 32.0;
// 2^60 times the first tolerance is far beyond any stage's range: with it no
// sample leaves its predicted run, so further doubling cannot help.
constexpr int MaxToleranceDoublings = 60;

class TableWriter {
public:
    TableWriter(GainTable& table, bool truncate) : m_table(table), m_truncate(truncate)
    {
        m_table.size = 0;
    }

    // Appends a closed run in pieces of at most MaxCount samples. False when
    // the table has no room left for the end entry.
    bool appendRun(int64_t step, int64_t count)
    {
        while (count > 0) {
            // Room must stay for the end entry: at most capacity - 2 runs.
            if (m_table.size >= m_table.capacity - 2) {
                m_full = true;
                return m_truncate;
            }
            const int64_t piece = std::min<int64_t>(count, GainTable::MaxCount);
            m_table.entries[m_table.size++] = {static_cast<int32_t>(step), static_cast<int32_t>(piece)};
            count -= piece;
        }
        return true;
    }

    bool full() const { return m_full; }
    void finish() { m_table.entries[m_table.size++] = {0, 0}; }

private:
    GainTable& m_table;
    bool m_truncate;
    bool m_full = false;
};

// One pass at a given tolerance. False when the runs did not fit.
bool encodePass(const double* y, size_t count, const IGainCodec& codec, double tolerance, bool truncate,
                GainTable& table)
{
    const auto& fields = codec.fields();
    const int64_t valueLimit = fields.valueLimit();
    const int64_t codeLimit = fields.codeLimit();
    TableWriter writer(table, truncate);
    if (count == 0) {
        writer.finish();
        return true;
    }

    const auto truncated = [](double code) -> int64_t {
        // Codes are capped by the codec; only NaN or a negative value needs care.
        if (!(code > 0.0))
            return 0;
        return static_cast<int64_t>(code);
    };

    int64_t first = std::min({truncated(codec.Encode(y[0])), valueLimit, codeLimit});
    int64_t step = first;
    int64_t sum = first;
    int64_t run = 1;
    for (size_t j = 1; j < count; ++j) {
        int64_t next = step;
        if (std::fabs(y[j] - codec.Decode(static_cast<double>(sum + step))) > tolerance) {
            const double wanted = codec.Encode(y[j]) - static_cast<double>(sum);
            next = wanted > 0.0 ? static_cast<int64_t>(wanted) : 0;
        }
        next = std::clamp<int64_t>(next, 0, valueLimit);
        // Only the step actually taken may not pass the top code; a
        // prediction beyond it must not drag a fresh step up to the top.
        if (sum + next > codeLimit)
            next = codeLimit - sum;

        if (next == step) {
            ++run;
        } else {
            if (!writer.appendRun(step, run))
                return false;
            if (writer.full())
                break;
            run = 1;
            step = next;
        }
        sum += step;
    }
    // The run still open at the last sample is held by the sonar anyway.
    writer.finish();
    return true;
}

} // namespace

double EncodeGainCurve(const double* y, size_t count, const IGainCodec& codec, GainTable& table)
{
    double tolerance = InitialTolerance;
    for (int doubling = 0; doubling < MaxToleranceDoublings; ++doubling, tolerance *= 2.0) {
        if (encodePass(y, count, codec, tolerance, false, table))
            return tolerance;
    }
    encodePass(y, count, codec, tolerance, true, table);
    return tolerance;
}

void SetSingleRunTable(GainTable& table, int32_t value)
{
    table.size = 0;
    table.entries[table.size++] = {std::max(value, 0), 1};
    table.entries[table.size++] = {0, 0};
}

void PackGainTable(const GainTable& table, PackedGainTable& out)
{
    out.fill(0);
    const uint32_t entries = std::min<uint32_t>(table.size, static_cast<uint32_t>(out.size() / 4));
    for (uint32_t i = 0; i < entries; ++i) {
        const auto& entry = table.entries[i];
        const uint32_t word = (static_cast<uint32_t>(entry.value) << 6) | (static_cast<uint32_t>(entry.count) & 0x3F);
        out[4 * i] = static_cast<uint8_t>(word);
        out[4 * i + 1] = static_cast<uint8_t>(word >> 8);
        out[4 * i + 2] = static_cast<uint8_t>(word >> 16);
        out[4 * i + 3] = static_cast<uint8_t>(word >> 24);
    }
}

} // namespace lmr
