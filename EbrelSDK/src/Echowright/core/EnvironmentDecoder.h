#pragma once
// MTW: an EnvironmentItem (decoded type 24).

#include "core/SentenceDecoder.h"

namespace echowright {

class EnvironmentDecoder : public SentenceDecoder {
public:
    bool handles(std::string_view formatter) const override;
    std::optional<DecodedItem> decode(const NmeaSentence& sentence, const ItemContext& context) const override;
};

} // namespace echowright
