#include "core/DepthDecoder.h"

#include "core/NmeaFields.h"

namespace echowright {

namespace {

using Processor::DecodedDepth;

constexpr double MetresPerFoot = 0.3048;
constexpr double MetresPerFathom = 1.8288;

// DBT gives feet, metres and fathoms; the first present one counts, metres first.
bool readDbt(const NmeaSentence& s, DepthItem& item)
{
    const struct { size_t field; const char* unit; double scale; } units[] = {
        {2, "M", 1.0}, {0, "f", MetresPerFoot}, {4, "F", MetresPerFathom}};
    for (const auto& unit : units) {
        FieldValue value;
        if (!readNumber(s.field(unit.field), value))
            return false;
        if (!value.present)
            continue;
        if (s.field(unit.field + 1) != unit.unit || value.value < 0)
            return false;
        item.depthBelowTransducerM = value.value * unit.scale;
        item.valid |= ValidDepth;
        return true;
    }
    return false;
}

bool readDpt(const NmeaSentence& s, DepthItem& item)
{
    FieldValue depth, offset, range;
    if (!readNumber(s.field(0), depth) || !depth.present || depth.value < 0 || !readNumber(s.field(1), offset) ||
        !readNumber(s.field(2), range))
        return false;
    item.depthBelowTransducerM = depth.value;
    item.valid |= ValidDepth;
    if (offset.present) {
        item.transducerOffsetM = offset.value;
        item.valid |= ValidOffset;
    }
    if (range.present) {
        item.maxRangeM = range.value;
        item.valid |= ValidMaxRange;
    }
    return true;
}

} // namespace

bool DepthDecoder::handles(std::string_view formatter) const { return formatter == "DBT" || formatter == "DPT"; }

std::optional<DecodedItem> DepthDecoder::decode(const NmeaSentence& sentence, const ItemContext& context) const
{
    auto item = blankItem<DepthItem>(DecodedDepth, sentence, context);
    const bool ok = sentence.formatter == "DBT" ? readDbt(sentence, item) : readDpt(sentence, item);
    if (!ok)
        return std::nullopt;
    return toDecoded(DecodedDepth, item);
}

} // namespace echowright
