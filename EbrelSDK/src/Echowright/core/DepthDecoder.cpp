#include "core/DepthDecoder.h"

#include "core/DepthUnits.h"
#include "core/NmeaFields.h"

namespace echowright {

namespace {

using Processor::DecodedDepth;

// DBT gives feet, metres and fathoms; the first present one counts, metres first.
bool readDbt(const NmeaSentence& s, DepthItem& item)
{
    if (!readDepthInUnits(s, item.depthBelowTransducerM))
        return false;
    item.valid |= ValidDepth;
    return true;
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
