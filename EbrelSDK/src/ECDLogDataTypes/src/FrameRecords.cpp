/*
 * Encodes and decodes the four frame payloads field by field, so each save and its load must list
 * the same fields, widths and conditions in the same order. Types 4 and 5 change layout with their
 * version number, and type 4 also carries a header length that lets a reader step over fields it
 * does not know. Loads reset the record, then check every announced count against the remaining
 * bytes or a fixed cap before sizing a buffer. Only type 3 pixels are run-length coded; the zoom
 * window is stored raw.
 */
#include "ECDLogDataTypes/FrameRecords.h"

#include "ECDLogDataTypes/PixelRunLength.h"

#include <stdexcept>

using ecd::ByteReader;
using ecd::ByteWriter;
using ecd::TruncatedRecord;

namespace {

// Returns the byte size of an image, or 0 if any factor is 0. The cap is 268435456, so 1000 rows
// allow at most 268435 columns; 300000 columns throw before the multiplication.
uint64_t pixelBytes(uint64_t bytesPerPixel, uint64_t rows, uint64_t columns)
{
    // Each factor is at most 32 bits; refuse products beyond the cap before
    // they could wrap.
    if (rows != 0 && columns > kMaxStoredPixelBytes / rows)
        throw TruncatedRecord();
    uint64_t n = rows * columns;
    if (bytesPerPixel != 0 && n > kMaxStoredPixelBytes / bytesPerPixel)
        throw TruncatedRecord();
    return n * bytesPerPixel;
}

} // namespace

void CPingRecordECDType3::save(ByteWriter& out) const
{
    out.u16(m_version);
    out.u8(m_param1);
    out.u32(m_param2);
    out.u8(m_param3);
    out.u8(m_param4);
    out.f32(m_speedOfSound);
    for (uint16_t v : m_param5)
        out.u16(v);
    out.u32(m_param6);
    out.u16(m_param7);
    out.f32(m_aperture);
    out.u16(m_param8);
    out.u16(m_param9);
    out.u32(m_param10);
    out.u32(m_param11);
    out.u32(m_sampleRate);
    out.u16(m_bearingCount);
    // The speed of sound is stored a second time here. The load reads past this copy and keeps the
    // first.
    out.f32(m_speedOfSound);
    out.u16(m_deviceId);
    out.u16(m_param12);
    out.u16(m_param13);
    out.u16(m_modeLow);
    for (uint8_t v : m_param14)
        out.u8(v);
    out.u16(m_param15);
    out.u16(m_modeHigh);
    out.f64(m_pingTime);
    out.f64(m_param16);
    out.f64(m_param17);
    out.f64(m_param18);
    out.u32(m_imageType);
    out.u8(m_bytesPerPixel);
    out.u32(m_rangeCount);
    out.i32(m_firstBeam);
    out.i32(m_lastBeam);
    out.i32(m_firstRange);
    out.i32(m_lastRange);
    out.u32(m_imageFlag);
    out.u32(m_beamCount);
    for (uint32_t i = 0; i < m_beamCount; ++i)
        out.f64(i < m_bearings.size() ? m_bearings[i] : 0.0);
    // Repeats the beam count after the bearings; the load consumes it without comparing.
    out.u32(m_beamCount);
    uint64_t pixels = uint64_t(m_bytesPerPixel) * m_rangeCount * m_beamCount;
    // An empty image has neither a length word nor a block. The load applies the same test, so
    // both sides must change together.
    if (pixels != 0) {
        if (m_pixels.size() < pixels)
            throw std::invalid_argument("pixel block smaller than the image it describes");
        std::vector<uint8_t> coded;
        coded.reserve(size_t(pixels) + 2);
        ecd::encodePixelRuns(m_pixels.data(), size_t(pixels), coded);
        // Length of the coded block, not of the pixels: the load needs it to find the end of the
        // block.
        out.u32(uint32_t(coded.size()));
        out.raw(coded.data(), coded.size());
    }
    // Closing word, written even for an empty image; the load consumes it and throws if it is
    // absent.
    out.u32(0);
}

void CPingRecordECDType3::load(ByteReader& in)
{
    *this = CPingRecordECDType3();
    m_version = in.u16();
    m_param1 = in.u8();
    m_param2 = in.u32();
    m_param3 = in.u8();
    m_param4 = in.u8();
    m_speedOfSound = in.f32();
    for (uint16_t& v : m_param5)
        v = in.u16();
    m_param6 = in.u32();
    m_param7 = in.u16();
    m_aperture = in.f32();
    m_param8 = in.u16();
    m_param9 = in.u16();
    m_param10 = in.u32();
    m_param11 = in.u32();
    m_sampleRate = in.u32();
    // Kept apart from m_beamCount, which alone decides how many bearings follow in the payload.
    m_bearingCount = in.u16();
    in.f32();
    m_deviceId = in.u16();
    m_param12 = in.u16();
    m_param13 = in.u16();
    m_modeLow = in.u16();
    for (uint8_t& v : m_param14)
        v = in.u8();
    m_param15 = in.u16();
    m_modeHigh = in.u16();
    m_pingTime = in.f64();
    m_param16 = in.f64();
    m_param17 = in.f64();
    m_param18 = in.f64();
    m_imageType = in.u32();
    m_bytesPerPixel = in.u8();
    m_rangeCount = in.u32();
    m_firstBeam = in.i32();
    m_lastBeam = in.i32();
    m_firstRange = in.i32();
    m_lastRange = in.i32();
    m_imageFlag = in.u32();
    m_beamCount = in.u32();
    // An image with range lines but no beams (or the reverse) holds nothing,
    // yet every per-line loop over it would run up to 2^32 times.
    if ((m_beamCount == 0) != (m_rangeCount == 0))
        throw TruncatedRecord();
    // Checked before the resize, since a damaged count near 2^32 would otherwise ask for about 32
    // GB of doubles.
    in.requireItems(m_beamCount, 8);
    m_bearings.resize(m_beamCount);
    for (double& b : m_bearings)
        b = in.f64();
    in.u32();
    uint64_t pixels = pixelBytes(m_bytesPerPixel, m_rangeCount, m_beamCount);
    if (pixels != 0) {
        uint32_t coded = in.u32();
        // Bounds the output by the input before allocating: 10 coded bytes can describe at most
        // 1280 pixels, so a larger image with that length is refused.
        if (pixels > ecd::maxPixelsForCodedSize(coded))
            throw TruncatedRecord();
        // Taken before m_pixels is sized, so a missing block throws without the allocation.
        const uint8_t* block = in.take(coded);
        m_pixels.resize(size_t(pixels));
        ecd::decodePixelRuns(block, coded, m_pixels.data(), m_pixels.size());
    }
    in.u32();
}

void CPingExtRecordECDType4::save(ByteWriter& out) const
{
    const bool legacy = m_version == 1 || m_version == 33;
    const bool withDoubles = m_version == 20 || m_version == 52;
    // Counts the bytes after the length word up to the first extra: 4 for the count, 4 for the
    // element size and four 16-bit fields. Version 52 gives 16 + 2 + 20 = 38, version 33 gives 16
    // + 2 + 7 = 25, version 20 gives 32 and version 1 gives 23. Any field added below must be
    // added here as well.
    uint32_t headerLength = 16;
    if (m_version >= 32)
        headerLength += 2;
    if (legacy)
        headerLength += 7;
    if (m_version == 20)
        headerLength += 16;
    if (m_version == 52)
        headerLength += 20;
    // A zero first word announces the form with a header; the load takes a nonzero one as the
    // element count of the bare form.
    out.u32(0);
    out.u32(m_version);
    out.u32(headerLength);
    out.u32(uint32_t(m_extras.size()));
    out.u32(4);
    out.u16(m_ext1);
    out.u16(m_rangeCompression);
    out.u16(m_sonarFamily);
    out.u16(m_ext2);
    if (m_version >= 32)
        out.u16(m_gain);
    if (legacy) {
        out.u8(m_ext4);
        out.u8(m_ext5);
        out.u32(m_ext6);
        out.u8(m_ext7);
    }
    // Two doubles are held open as zeros and the load discards them, but their 16 bytes are part
    // of the header length.
    if (withDoubles) {
        out.f64(0.0);
        out.f64(0.0);
    }
    if (m_version == 52) {
        out.u16(m_sonarTypeCode);
        out.u8(m_ext8);
        out.u8(m_ext9);
    }
    for (const SRangeExtra& e : m_extras) {
        out.u16(e.first);
        out.u16(e.second);
    }
}

void CPingExtRecordECDType4::load(ByteReader& in)
{
    *this = CPingExtRecordECDType4();
    uint32_t count = 0;
    uint32_t elementSize = 4;
    uint32_t marker = in.u32();
    uint32_t second = in.u32();
    // Bare form: the two words are the element count and element size, and the extras follow at
    // once. The version and the other fields keep their defaults.
    if (marker != 0) {
        count = marker;
        elementSize = second;
    } else {
        m_version = second;
        uint32_t h = in.u32();
        // The whole header must be present. From here h holds its unread bytes, and each group is
        // read only if it still fits, so a shorter header leaves the later fields at their
        // defaults. For version 52 with 38 bytes, h runs 38, 26, 22, 20, 4, 2, 0.
        in.requireItems(h, 1);
        const uint32_t v = m_version;
        if (h >= 12) {
            count = in.u32();
            elementSize = in.u32();
            m_ext1 = in.u16();
            m_rangeCompression = in.u16();
            h -= 12;
            if (h >= 4) {
                m_sonarFamily = in.u16();
                m_ext2 = in.u16();
                h -= 4;
            }
            if (v >= 32 && h >= 2) {
                m_gain = in.u16();
                h -= 2;
            }
            if ((v == 1 || v == 33) && h >= 7) {
                m_ext4 = in.u8();
                m_ext5 = in.u8();
                m_ext6 = in.u32();
                m_ext7 = in.u8();
                h -= 7;
            }
            if ((v == 20 || v == 52) && h >= 16) {
                in.f64();
                in.f64();
                h -= 16;
            }
            if (v == 52 && h >= 2) {
                m_sonarTypeCode = in.u16();
                h -= 2;
                if (h >= 2) {
                    m_ext8 = in.u8();
                    m_ext9 = in.u8();
                    h -= 2;
                }
            }
        }
        // Steps over what is left, so a longer header still ends at the first extra. A header
        // under 12 bytes is skipped whole, leaving no extras.
        in.skip(h);
    }
    if (elementSize < 4)
        throw std::runtime_error("PIngEx serialization, padding less than zero");
    // Bytes beyond the two 16-bit values of an element; a size of 8 gives 4 to skip. The check
    // above must come first, or the unsigned subtraction would wrap.
    const uint32_t padding = elementSize - 4;
    in.requireItems(count, elementSize);
    m_extras.resize(count);
    for (SRangeExtra& e : m_extras) {
        if (padding == 0) {
            e.first = in.u16();
            e.second = in.u16();
        } else {
            e.second = in.u16();
            e.first = in.u16();
            in.skip(padding);
        }
    }
}

void CZoomRecordECDType5::save(ByteWriter& out) const
{
    out.u16(m_version);
    out.u16(0);
    out.u32(m_chirp);
    out.u16(m_zoomCode);
    out.u8(m_zoomEnabled);
    // A disabled zoom ends the payload after 11 bytes; the load stops at the same point with the
    // window counts at 0.
    if (m_zoomEnabled == 0)
        return;
    // Versions below 2 have a single 16-bit word in place of the two doubles, and three further
    // doubles after the scale. Both are written as zeros and skipped on load.
    if (m_version >= 2) {
        out.f64(m_zoomValueA);
        out.f64(m_zoomValueB);
    } else {
        out.u16(0);
    }
    out.u16(m_zoomCompression);
    out.u16(m_zoomWord);
    out.f64(m_zoomScale);
    if (m_version < 2) {
        for (int i = 0; i < 3; ++i)
            out.f64(0.0);
    }
    out.u32(m_zoomRangeCount);
    out.i32(m_zoomFirstBeam);
    out.i32(m_zoomLastBeam);
    out.i32(m_zoomFirstRange);
    out.i32(m_zoomLastRange);
    out.u32(m_zoomBeamCount);
    // Two 32-bit factors cannot overflow a 64-bit product.
    uint64_t pixels = uint64_t(m_zoomRangeCount) * m_zoomBeamCount;
    if (pixels != 0) {
        if (m_zoomPixels.size() < pixels)
            throw std::invalid_argument("zoom block smaller than the window it describes");
        out.raw(m_zoomPixels.data(), size_t(pixels));
    }
}

void CZoomRecordECDType5::load(ByteReader& in)
{
    *this = CZoomRecordECDType5();
    m_version = in.u16();
    in.u16();
    m_chirp = in.u32();
    m_zoomCode = in.u16();
    m_zoomEnabled = in.u8();
    if (m_zoomEnabled == 0)
        return;
    if (m_version >= 2) {
        m_zoomValueA = in.f64();
        m_zoomValueB = in.f64();
    } else {
        in.skip(2);
    }
    m_zoomCompression = in.u16();
    m_zoomWord = in.u16();
    m_zoomScale = in.f64();
    if (m_version < 2)
        in.skip(24);
    m_zoomRangeCount = in.u32();
    m_zoomFirstBeam = in.i32();
    m_zoomLastBeam = in.i32();
    m_zoomFirstRange = in.i32();
    m_zoomLastRange = in.i32();
    m_zoomBeamCount = in.u32();
    uint64_t pixels = pixelBytes(1, m_zoomRangeCount, m_zoomBeamCount);
    if (pixels != 0) {
        // The raw block has no length word, so its size comes from the window counts alone; take
        // throws before anything is copied if it is incomplete.
        const uint8_t* block = in.take(size_t(pixels));
        m_zoomPixels.assign(block, block + pixels);
    }
}

void CListRecordECDType2::save(ByteWriter& out) const
{
    out.u32(uint32_t(m_entries.size()));
    for (const SListEntry& e : m_entries) {
        out.u32(e.value1);
        out.u32(e.value2);
        out.f64(e.value3);
        out.u16(e.value4);
        out.u8(e.value5);
        out.u8(e.value6);
    }
}

void CListRecordECDType2::load(ByteReader& in)
{
    // Clearing first makes the resize create fresh entries, so no position from an earlier load
    // remains.
    m_entries.clear();
    uint32_t count = in.u32();
    // An entry takes 4 + 4 + 8 + 2 + 1 + 1 = 20 bytes in the file. This number must follow the
    // fields read below; sizeof would not do, as the struct also holds the unstored position.
    in.requireItems(count, 20);
    m_entries.resize(count);
    for (SListEntry& e : m_entries) {
        e.value1 = in.u32();
        e.value2 = in.u32();
        e.value3 = in.f64();
        e.value4 = in.u16();
        e.value5 = in.u8();
        e.value6 = in.u8();
    }
}
