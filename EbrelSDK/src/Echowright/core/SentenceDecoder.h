#pragma once
// One family of NMEA sentences turned into one kind of decoded item.

#include "Echowright/DecodedItems.h"
#include "core/NmeaSentence.h"

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace echowright {

struct DecodedItem {
    Processor::EProcessorDecodedType type;
    std::vector<uint8_t> bytes;
    uint32_t source = 0;   // the string kind that produced it
};

// What the processor adds to every item it builds.
struct ItemContext {
    uint8_t stringKind = 0;
    uint8_t node = 0;
};

class SentenceDecoder {
public:
    virtual ~SentenceDecoder() = default;
    virtual bool handles(std::string_view formatter) const = 0;
    // Nothing when a field the family needs is malformed.
    virtual std::optional<DecodedItem> decode(const NmeaSentence& sentence, const ItemContext& context) const = 0;
};

// A zeroed item of layout T with its prefix and sentence name filled.
template <typename T>
T blankItem(Processor::EProcessorDecodedType type, const NmeaSentence& sentence, const ItemContext& context)
{
    T item;
    std::memset(&item, 0, sizeof(item));
    item.prefix.size = sizeof(T);
    item.prefix.decodedType = static_cast<uint16_t>(type);
    item.prefix.stringKind = context.stringKind;
    item.prefix.talker[0] = sentence.talker.size() > 0 ? sentence.talker[0] : 0;
    item.prefix.talker[1] = sentence.talker.size() > 1 ? sentence.talker[1] : 0;
    item.prefix.node = context.node;
    std::memcpy(item.sentence, sentence.formatter.data(), std::min<size_t>(3, sentence.formatter.size()));
    return item;
}

template <typename T>
DecodedItem toDecoded(Processor::EProcessorDecodedType type, const T& item)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&item);
    return {type, std::vector<uint8_t>(bytes, bytes + sizeof(T))};
}

} // namespace echowright
