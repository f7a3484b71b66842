#pragma once
// DBT and DPT: a DepthItem (decoded type 28).

#include "core/SentenceDecoder.h"

namespace echowright {

class DepthDecoder : public SentenceDecoder {
public:
    bool handles(std::string_view formatter) const override;
    std::optional<DecodedItem> decode(const NmeaSentence& sentence, const ItemContext& context) const override;
};

} // namespace echowright
