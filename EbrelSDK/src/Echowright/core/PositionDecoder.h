#pragma once
// GGA, RMC and GLL: a PositionItem (decoded type 1).

#include "core/SentenceDecoder.h"

namespace echowright {

class PositionDecoder : public SentenceDecoder {
public:
    bool handles(std::string_view formatter) const override;
    std::optional<DecodedItem> decode(const NmeaSentence& sentence, const ItemContext& context) const override;
};

} // namespace echowright
