/*
 * Reads a message's record as UTF-8 text; a null record gives an empty string, and an unterminated
 * one ends at recordLength.
 */
#include "framework/generic/SensorDataMessage.h"

#include <cstring>

namespace gui {

QString textOfRecord(const SensorDataMessage& message)
{
    if (!message.record)
        return QString();
    const auto* text = static_cast<const char*>(message.record);
    const std::size_t length = strnlen(text, message.recordLength);
    return QString::fromUtf8(text, static_cast<int>(length));
}

} // namespace gui
