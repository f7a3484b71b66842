#pragma once
// HDT, HDG, HDM and THS: a HeadingItem (decoded type 2).

#include "core/SentenceDecoder.h"

namespace echowright {

class HeadingDecoder : public SentenceDecoder {
public:
    bool handles(std::string_view formatter) const override;
    std::optional<DecodedItem> decode(const NmeaSentence& sentence, const ItemContext& context) const override;
};

} // namespace echowright
