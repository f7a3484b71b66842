/*
 * Reads the water temperature from an MTW sentence and hands it on as a record whose valid bit
 * marks the temperature as filled in.
 */
#include "core/EnvironmentDecoder.h"

#include "core/NmeaFields.h"

namespace echowright {

bool EnvironmentDecoder::handles(std::string_view formatter) const { return formatter == "MTW"; }

std::optional<DecodedItem> EnvironmentDecoder::decode(const NmeaSentence& s, const ItemContext& context) const
{
    FieldValue temperature;
    // An empty number field reads without error, so presence is tested on its own.
    if (!readNumber(s.field(0), temperature) || !temperature.present || s.field(1) != "C")
        return std::nullopt;
    auto item = blankItem<EnvironmentItem>(Processor::DecodedEnvironment, s, context);
    item.waterTemperatureC = temperature.value;
    item.valid |= ValidWaterTemperature;
    return toDecoded(Processor::DecodedEnvironment, item);
}

} // namespace echowright
