// Any bytes as a colour-table file. A table that is read writes back as a
// header and 256 "R G B" lines that read again to the same name and colours.

#include "opengl/palettes/PaletteFile.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = opengl::parsePaletteFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (!file)
        return 0;
    QByteArray written = "COLOURTABLE 256 \"" + file->name.toUtf8() + "\"\n";
    for (int i = 0; i < opengl::kPaletteEntries; ++i)
        written += QByteArray::number(file->table[i * 3]) + ' ' + QByteArray::number(file->table[i * 3 + 1]) + ' ' +
                   QByteArray::number(file->table[i * 3 + 2]) + '\n';
    const auto again = opengl::parsePaletteFile(written);
    if (!again || again->name != file->name || again->table != file->table)
        std::abort();
    return 0;
}
