/*
 * Parses the text of a colour table in one pass: the header decides whether there is a result at
 * all, while bad data lines cost no more than themselves.
 */
#include "opengl/palettes/PaletteFile.h"

#include <QList>

namespace opengl {

namespace {

QList<QByteArray> splitLines(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

} // namespace

std::optional<PaletteFile> parsePaletteFile(const QByteArray& text)
{
    const QList<QByteArray> lines = splitLines(text);
    const QString header = QString::fromUtf8(lines.value(0));
    const QStringList parts = header.split(QLatin1Char(' '));
    bool countOk = false;
    // The size test comes first because it guards parts[1]. It also refuses a header with nothing
    // after the count.
    if (parts.size() <= 2 || parts[0] != QLatin1String("COLOURTABLE") || parts[1].toInt(&countOk) != kPaletteEntries ||
        !countOk)
        return std::nullopt;

    PaletteFile file;
    const QStringList quoted = header.split(QLatin1Char('"'));
    if (quoted.size() >= 2)
        file.name = quoted[1];

    int used = 0;
    for (int i = 1; i < lines.size() && used < kPaletteEntries; ++i) {
        const QList<QByteArray> values = lines[i].split(' ');
        // A skipped line uses up no entry, so later colours move up. Split at single spaces, "1 2
        // 3 " yields four values and is skipped too.
        if (values.size() != 3)
            continue;
        for (int c = 0; c < 3; ++c) {
            // Values beyond a byte are clamped rather than wrapped, so a bad
            // entry stays near the colour it meant.
            bool ok = false;
            // Text that is no number gives 0 for that channel alone.
            const int value = values[c].toInt(&ok);
            file.table[static_cast<std::size_t>(used * 3 + c)] =
                static_cast<std::uint8_t>(ok ? qBound(0, value, 255) : 0);
        }
        ++used;
    }
    return file;
}

} // namespace opengl
