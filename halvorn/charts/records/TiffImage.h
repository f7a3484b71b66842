#pragma once
// A picture as an uncompressed little-endian TIFF file (8-bit RGBA, one strip),
// the form chart pictures are exported in beside their world file.
//
// Bytes 8 to 147 belong to no TIFF structure: bytes 142 to 145 carry the
// export mark (two letters and the low 16 bits of the pixel count divided by
// exportMarkDivisor, little-endian), so the mark never touches the header, the
// pixels or the directory. The pixels start at byte 148.

#include <QByteArray>

#include <cstdint>

class QImage;

constexpr int exportMarkOffset = 142;
constexpr char exportMarkLetters[2] = {'H', 'V'};
constexpr std::uint32_t exportMarkDivisor = 1024;

// The file's bytes; empty for a null picture or one too large for a TIFF file.
QByteArray encodeTiff(const QImage& image);
