#include "core/DepthDecoder.h"

#include "core/DepthUnits.h"
#include "core/NmeaFields.h"

namespace echowright {

namespace {

// DBT gives feet, metres and fathoms; the first present one counts, metres first.
bool readDbt(const NmeaSentence& s, DepthFields& item)
{
    if (!readDepthInUnits(s, item.depthBelowTransducerM))
        return false;
    item.valid |= ValidDepth;
    return true;
}

bool readDpt(const NmeaSentence& s, DepthFields& item)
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

bool isDepthSentence(std::string_view formatter) { return formatter == "DBT" || formatter == "DPT"; }

std::optional<DepthFields> decodeDepth(const NmeaSentence& sentence)
{
    DepthFields item;
    const bool ok = sentence.formatter == "DBT" ? readDbt(sentence, item) : readDpt(sentence, item);
    if (!ok)
        return std::nullopt;
    return item;
}

} // namespace echowright
