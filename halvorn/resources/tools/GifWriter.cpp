/*
 * Encodes frames as an animated GIF without real compression: each pixel becomes a palette index,
 * and each index is sent as a literal LZW code. The writer puts out the header, palette and loop
 * block once, then a control block, descriptor and pixel data per frame. Palette and index formula
 * must stay exact inverses, or colours come out wrong.
 */
#include "GifWriter.h"

#include <cstdint>

namespace resources {

namespace {

constexpr int kMinCodeSize = 8;
constexpr int kClearCode = 1 << kMinCodeSize;
constexpr int kEndCode = kClearCode + 1;
// Literals, clear (256) and end (257) all fit in 9 bits. Reader entries start at 258, so 250
// literals stay below 512, where codes would widen to 10 bits.
constexpr int kCodeBits = kMinCodeSize + 1;
// Every code after a clear makes the reader add a table entry; clearing this
// often keeps its table below 512 entries, so every code stays 9 bits wide
// and the literal codes need no compression table on our side.
constexpr int kLiteralsPerClear = 250;
constexpr std::uint8_t kTransparentIndex = 0;

// GIF stores words low byte first; bits above the sixteenth are dropped.
void putWord(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

// Rounds to the nearest of six levels: 25 gives 0, 26 gives 1, 255 gives 5.
int cubeLevel(int channel) { return (channel * 5 + 127) / 255; }

std::uint8_t paletteIndex(QRgb pixel)
{
    if (qAlpha(pixel) < 128)
        return kTransparentIndex;
    // White gives 1 + 180 + 30 + 5 = 216; the 1 keeps index 0 free for transparency.
    return std::uint8_t(1 + cubeLevel(qRed(pixel)) * 36 + cubeLevel(qGreen(pixel)) * 6 + cubeLevel(qBlue(pixel)));
}

class CodeStream {
public:
    // Codes are packed from the low bit up. At most 7 bits wait between calls, so 16 is the most
    // ever held.
    void put(int code)
    {
        m_bits |= std::uint32_t(code) << m_bitCount;
        m_bitCount += kCodeBits;
        while (m_bitCount >= 8) {
            m_bytes.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }
    QByteArray finish()
    {
        // The last partial byte goes out padded with zero bits.
        if (m_bitCount > 0)
            m_bytes.append(char(m_bits & 0xFF));
        m_bits = 0;
        m_bitCount = 0;
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    std::uint32_t m_bits = 0;
    int m_bitCount = 0;
};

QByteArray imageData(const QImage& frame)
{
    CodeStream codes;
    codes.put(kClearCode);
    int sinceClear = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (sinceClear == kLiteralsPerClear) {
                codes.put(kClearCode);
                sinceClear = 0;
            }
            codes.put(paletteIndex(line[x]));
            ++sinceClear;
        }
    }
    codes.put(kEndCode);
    return codes.finish();
}

// 284 bytes become blocks of 255 and 29; the closing zero length tells the reader that the data
// ends.
void putSubBlocks(QByteArray& out, const QByteArray& data)
{
    for (int at = 0; at < data.size(); at += 255) {
        const int n = qMin(255, data.size() - at);
        out.append(char(n));
        out.append(data.constData() + at, n);
    }
    out.append(char(0));
}

} // namespace

QByteArray writeAnimatedGif(const QVector<QImage>& frames, int delayCentiseconds)
{
    if (frames.isEmpty() || frames.first().isNull())
        return {};
    const QSize size = frames.first().size();
    if (size.width() > 0xFFFF || size.height() > 0xFFFF)
        return {};
    for (const QImage& f : frames)
        if (f.size() != size)
            return {};

    QByteArray out("GIF89a");
    putWord(out, size.width());
    putWord(out, size.height());
    out.append(char(0xF7));   // global colour table of 256 entries, 8 bits per primary
    out.append(char(kTransparentIndex));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const int c = i - 1;
        const bool cube = i >= 1 && i <= 216;
        // Undoes paletteIndex: entry 216 has c = 215, giving 5, 5, 5 and so white. The unused
        // entries are black filler, as the header promises 256.
        out.append(char(cube ? (c / 36) * 51 : 0));
        out.append(char(cube ? ((c / 6) % 6) * 51 : 0));
        out.append(char(cube ? (c % 6) * 51 : 0));
    }
    // Loop for ever.
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    putWord(out, 0);
    out.append(char(0));

    for (const QImage& source : frames) {
        // imageData reads scan lines as QRgb, so it needs this 32-bit format with unpremultiplied
        // colours.
        const QImage frame = source.convertToFormat(QImage::Format_ARGB32);
        // Graphic control: restore to background before the next frame, transparent index used.
        out.append("\x21\xF9\x04", 3);
        out.append(char((2 << 2) | 1));
        putWord(out, delayCentiseconds);
        out.append(char(kTransparentIndex));
        out.append(char(0));
        out.append(char(0x2C));
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, size.width());
        putWord(out, size.height());
        out.append(char(0));
        out.append(char(kMinCodeSize));
        putSubBlocks(out, imageData(frame));
    }
    out.append(char(0x3B));
    return out;
}

} // namespace resources
