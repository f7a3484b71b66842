/*
 * Lays a picture out as one TIFF byte array. encodeTiff() first works out in 64-bit numbers where
 * each part goes, then checks the total and fills a zeroed buffer of exactly that size: header,
 * export mark, pixels, bits per sample, resolutions, directory. For a 2 by 2 picture the pixels
 * take bytes 148 to 163, the later parts start at 164, 172 and 188, and the file is 362 bytes
 * long.
 */
#include "charts/records/TiffImage.h"

#include <QImage>

#include <vector>

namespace {

constexpr std::uint32_t pixelOffset = 148;
constexpr std::uint64_t maxFileBytes = 0x7FFF0000ull;   // within a QByteArray and 32-bit offsets

enum : std::uint16_t { typeShort = 3, typeLong = 4, typeRational = 5 };

void putU16(QByteArray& out, std::uint32_t at, std::uint16_t v)
{
    out[at] = char(v & 0xFF);
    out[at + 1] = char(v >> 8);
}

void putU32(QByteArray& out, std::uint32_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Written field by field as 12 bytes, so the struct's padding and the machine's byte order do not
// matter.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value;   // the value itself (a short in the low half) or the offset of the values
};

} // namespace

QByteArray encodeTiff(const QImage& source)
{
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return {};
    // ARGB32 is not premultiplied, which is what tag 338 declares below, and it gives 4 bytes per
    // pixel whatever the source held.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const std::uint64_t width = std::uint64_t(image.width());
    const std::uint64_t height = std::uint64_t(image.height());
    const std::uint64_t pixelBytes = width * height * 4;

    // After the pixels: the bits per sample (4 shorts), the two resolutions
    // (2 rationals), then the directory.
    const std::uint64_t bitsAt = pixelOffset + pixelBytes;
    const std::uint64_t resolutionAt = bitsAt + 8;
    const std::uint64_t directoryAt = resolutionAt + 16;
    // TIFF wants the tags in ascending order. Four shorts do not fit into an entry's 4-byte value,
    // so tag 258 holds an offset.
    const std::vector<Entry> entries{
        {256, typeLong, 1, std::uint32_t(width)},
        {257, typeLong, 1, std::uint32_t(height)},
        {258, typeShort, 4, std::uint32_t(bitsAt)},
        {259, typeShort, 1, 1},   // no compression
        {262, typeShort, 1, 2},   // RGB
        {273, typeLong, 1, pixelOffset},
        {277, typeShort, 1, 4},
        {278, typeLong, 1, std::uint32_t(height)},
        {279, typeLong, 1, std::uint32_t(pixelBytes)},
        {282, typeRational, 1, std::uint32_t(resolutionAt)},
        {283, typeRational, 1, std::uint32_t(resolutionAt + 8)},
        {284, typeShort, 1, 1},   // samples interleaved
        {296, typeShort, 1, 2},   // per inch
        {338, typeShort, 1, 2},   // the fourth sample is unassociated alpha
    };
    const std::uint64_t total = directoryAt + 2 + entries.size() * 12 + 4;
    // The 32-bit casts above may have cut bits for a huge picture; passing this check means that
    // none did.
    if (total > maxFileBytes)
        return {};

    QByteArray out(int(total), '\0');
    out[0] = 'I';
    out[1] = 'I';
    putU16(out, 2, 42);
    putU32(out, 4, std::uint32_t(directoryAt));

    const std::uint32_t pixels = std::uint32_t(width * height);
    out[exportMarkOffset] = exportMarkLetters[0];
    out[exportMarkOffset + 1] = exportMarkLetters[1];
    // A picture of 4000 by 3000 has 12000000 pixels; divided by 1024 that is 11718, stored as the
    // bytes C6 2D.
    putU16(out, exportMarkOffset + 2, std::uint16_t((pixels / exportMarkDivisor) & 0xFFFF));

    char* dst = out.data() + pixelOffset;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            *dst++ = char(qRed(p));
            *dst++ = char(qGreen(p));
            *dst++ = char(qBlue(p));
            *dst++ = char(qAlpha(p));
        }
    }

    for (int i = 0; i < 4; ++i)
        putU16(out, std::uint32_t(bitsAt) + 2 * i, 8);
    for (int i = 0; i < 2; ++i) {
        putU32(out, std::uint32_t(resolutionAt) + 8 * i, 72);
        putU32(out, std::uint32_t(resolutionAt) + 8 * i + 4, 1);
    }
    std::uint32_t at = std::uint32_t(directoryAt);
    putU16(out, at, std::uint16_t(entries.size()));
    at += 2;
    for (const Entry& e : entries) {
        putU16(out, at, e.tag);
        putU16(out, at + 2, e.type);
        putU32(out, at + 4, e.count);
        // A single short sits in the first two of the four value bytes; the other two stay zero
        // from the buffer's fill.
        if (e.type == typeShort && e.count == 1)
            putU16(out, at + 8, std::uint16_t(e.value));
        else
            putU32(out, at + 8, e.value);
        at += 12;
    }
    putU32(out, at, 0);   // no further directory
    return out;
}
