#pragma once
// One colour-table file: a header line "COLOURTABLE 256 "<name>"" and then one
// "R G B" line per entry, darkest first.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace opengl {

constexpr int kPaletteEntries = 256;
using PaletteTable = std::array<std::uint8_t, kPaletteEntries * 3>;

struct PaletteFile {
    QString name;          // may be empty: such a file is not stored
    PaletteTable table{};  // entries the file does not give stay black
};

// Nothing for a header that is not a 256-entry colour table. Data lines that
// do not hold exactly three numbers are ignored; at most 256 are used.
std::optional<PaletteFile> parsePaletteFile(const QByteArray& text);

} // namespace opengl
