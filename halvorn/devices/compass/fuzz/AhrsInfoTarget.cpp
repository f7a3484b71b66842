// Any bytes as a line from the compass, read as UTF-8. An information line
// that parses gives fields without commas that read back the same once put
// together again; any line is shown without line feeds, tabs and carriage
// returns, and either in ASCII or as the non-ASCII notice.

#include "devices/compass/records/AhrsInfoLine.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (gui::isAhrsInfoLine(line)) {
        if (const auto info = gui::parseAhrsInfo(line)) {
            for (const QString& field : {info->sensorName, info->serialNumber, info->firmware})
                if (field.contains(QLatin1Char(',')))
                    std::abort();
            // One pass over the pattern: a field's own "%1" stays text.
            const QString again = QStringLiteral("ahrs_info,%1,%2,%3,%4")
                                      .arg(info->sensorName, info->serialNumber, info->firmware,
                                           QString::number(info->selfTest));
            const auto reread = gui::parseAhrsInfo(again);
            if (!reread || reread->sensorName != info->sensorName || reread->serialNumber != info->serialNumber ||
                reread->firmware != info->firmware || reread->selfTest != info->selfTest)
                std::abort();
        }
    }
    const QString shown = gui::rawLineForDisplay(line);
    if (shown != QLatin1String("< Non-ASCII input string received >")) {
        for (const QChar c : shown)
            if (c.unicode() > 0x7F || c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r'))
                std::abort();
    }
    return 0;
}
