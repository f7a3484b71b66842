/*
 * Keeps the newest compass record and GPS record handed over as raw bytes, choosing the slot by
 * string kind and exact record size and counting whatever does not match as refused. Nothing is
 * written to the output vector. The serial speed arrives separately, through configure.
 */
#include "core/NavigationProcessor.h"

#include "Echowright/Echowright.h"

#include <cstring>

namespace echowright {

void NavigationProcessor::process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>&)
{
    if (stringKind == HeadingItemKind && length == sizeof(VQF::CompassDataRecord)) {
        VQF::CompassDataRecord item;
        // The byte pointer carries no alignment promise, so the record is copied rather than cast.
        std::memcpy(&item, bytes, sizeof(item));
        m_heading = item;
        ++m_counts.items;
    } else if (stringKind == PositionItemKind && length == sizeof(VQF::GpsDataRecord)) {
        VQF::GpsDataRecord item;
        std::memcpy(&item, bytes, sizeof(item));
        m_position = item;
        ++m_counts.items;
    } else {
        ++m_counts.refused;
    }
}

uint32_t NavigationProcessor::configure(uint32_t size, const void* record, std::vector<DecodedItem>& out)
{
    if (!record || size != sizeof(PointerConfig))
        return ProcessorCore::configure(size, record, out);
    PointerConfig config;
    std::memcpy(&config, record, sizeof(config));
    if (config.header.kind == ConfigBaud) {
        if (!config.pointer)
            return ErrBadArgument;
        std::memcpy(&m_baud, config.pointer, sizeof(m_baud));
        return Ok;
    }
    return ProcessorCore::configure(size, record, out);
}

} // namespace echowright
