#include "core/TextDecoder.h"

#include "core/NmeaFields.h"

namespace echowright {

bool TextDecoder::handles(std::string_view formatter) const { return formatter == "TXT"; }

std::optional<DecodedItem> TextDecoder::decode(const NmeaSentence& s, const ItemContext&) const
{
    FieldValue total, number;
    if (s.fields.size() != 4 || !readNumber(s.field(0), total) || !readNumber(s.field(1), number) || !total.present ||
        !number.present || number.value < 1 || number.value > total.value)
        return std::nullopt;
    const std::string_view text = s.field(3);
    DecodedItem item{Processor::DecodedText, std::vector<uint8_t>(text.begin(), text.end())};
    item.bytes.push_back(0);
    return item;
}

} // namespace echowright
