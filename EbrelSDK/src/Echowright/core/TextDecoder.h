#pragma once
// TXT: the message text as a NUL-terminated text item (decoded type 0).

#include "core/SentenceDecoder.h"

namespace echowright {

class TextDecoder : public SentenceDecoder {
public:
    bool handles(std::string_view formatter) const override;
    std::optional<DecodedItem> decode(const NmeaSentence& sentence, const ItemContext& context) const override;
};

} // namespace echowright
