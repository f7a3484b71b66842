/*
 * Walks a byte stream by its start codes and hands each NAL unit to a callback. One caller turns
 * the unit types into flags, the other copies the parameter sets out, and prefix() joins the kept
 * sets again for a decoder that has not seen them.
 */
#include "codec/H264ParameterSets.h"

namespace lmr {

namespace {

constexpr int NalIdrSlice = 5, NalSequenceSet = 7, NalPictureSet = 8;

// Calls `take(type, begin, end)` for each NAL unit: from the byte after its
// three-byte start code to the next start code (or the end).
template <typename Take>
void forEachNal(const uint8_t* data, size_t length, Take take)
{
    if (!data)
        return;
    size_t begin = 0;
    bool inUnit = false;
    for (size_t i = 0; i + 3 <= length; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        if (inUnit) {
            size_t end = i;
            // A four-byte start code's leading zero belongs to it.
            while (end > begin && data[end - 1] == 0)
                --end;
            take(data[begin] & 0x1F, begin, end);
        }
        begin = i + 3;
        // A start code that ends the buffer opens no unit, so data[begin] stays within the data.
        inUnit = begin < length;
        i += 2;
    }
    if (inUnit)
        take(data[begin] & 0x1F, begin, length);
}

} // namespace

H264UnitContents scanH264Unit(const uint8_t* data, size_t length)
{
    H264UnitContents contents;
    forEachNal(data, length, [&](int type, size_t, size_t) {
        contents.otherSlice |= type >= 1 && type <= 4;
        contents.idrSlice |= type == NalIdrSlice;
        contents.sequenceSet |= type == NalSequenceSet;
        contents.pictureSet |= type == NalPictureSet;
    });
    return contents;
}

void H264ParameterSets::observe(const uint8_t* data, size_t length)
{
    forEachNal(data, length, [&](int type, size_t begin, size_t end) {
        if ((type != NalSequenceSet && type != NalPictureSet) || end - begin > MaxSetBytes)
            return;
        // A later set of the same type replaces the earlier one, whatever id it carries.
        auto& kept = type == NalSequenceSet ? m_sequence : m_picture;
        kept.assign(data + begin, data + end);
    });
}

std::vector<uint8_t> H264ParameterSets::prefix() const
{
    std::vector<uint8_t> out;
    if (!known())
        return out;
    // The 8 is room for two four-byte start codes.
    out.reserve(m_sequence.size() + m_picture.size() + 8);
    for (const auto* set : {&m_sequence, &m_picture}) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), set->begin(), set->end());
    }
    return out;
}

} // namespace lmr
