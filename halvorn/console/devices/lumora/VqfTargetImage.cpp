/*
 * Rebuilds the published sonar image from a complete ping buffer: first the main image, then the
 * zoom image from the ping's child buffer. Positions and sizes come from little-endian fields of
 * the ping heads, with range lines divided by the compression factor. Pixel rows are either taken
 * over whole from the ping or copied slot by slot to the row each slot names, so arrival order
 * does not matter. The ping is changed on the way: its rows may be handed over and its children
 * are cleared after a zoom image is built.
 */
#include "devices/lumora/VqfTargetImage.h"

#include "devices/lumora/LumoraLibrary.h"
#include "devices/lumora/PingBuffer.h"
#include "devices/lumora/RecordBytes.h"

#include "LumoraComms/ModelGroups.h"

#include <algorithm>
#include <cstring>

namespace console {

namespace models = lmr::models;

using lumora::readU16;

namespace {

// A slot holds data that the line word announces as present and error-free.
bool slotHoldsData(const PingBuffer::LineSlot& slot, std::size_t& bytes)
{
    return PingBuffer::lineHoldsData(slot.header.data(), bytes);
}

uint16_t slotIndex(const PingBuffer::LineSlot& slot) { return readU16(slot.header.data(), 10); }

uint8_t sonarFamily(int32_t type)
{
    switch (type) {
    case models::R020:
        return 1;
    case models::R165: case models::R260: case models::R160: case models::R130: case models::R270: case models::R210:
        return 2;
    default:
        return 0;
    }
}

// The sector index matters for R165 alone: 2 gives 6, 3 gives 7, and any other index gives 5.
uint8_t sonarModel(int32_t type, uint8_t sectorIndex)
{
    switch (type) {
    case models::R165:
        return sectorIndex == 2 ? 6 : sectorIndex == 3 ? 7 : 5;
    case models::R260: return 4;
    case models::R160: return 2;
    case models::R140: case models::Zephal: case models::ZephalR200: return 3;
    case models::R130: return 1;
    case models::R270: return 8;
    case models::R210: return 9;
    default: return 0;
    }
}

} // namespace

VqfTargetImage::VqfTargetImage(LumoraLibrary& library) : m_library(library) {}

uint32_t VqfTargetImage::compressionFactor(uint8_t code)
{
    // Bit 5 chooses how the low four bits are read: 0x03 is a power of two and gives 8, 0x23 is
    // the factor itself and gives 3. The largest result is 1 << 15 = 32768, which still fits the
    // 16-bit rangeCompression. 0x20 gives 0, which callers must replace before dividing.
    const uint32_t low = code & 0x0F;
    return (code & 0x20) ? low : (1u << low);
}

bool VqfTargetImage::fromPing(VQF::GLogTargetImage& image, PingBuffer* ping)
{
    if (!ping)
        return false;
    buildMain(image.mainImage, *ping);
    buildZoom(image.zoomImage, *ping);
    return true;
}

void VqfTargetImage::buildMain(VQF::GMainImage& image, PingBuffer& ping)
{
    const uint8_t* head = ping.head.data();
    // A code whose factor is 0 would divide by zero; such a head is taken as uncompressed.
    uint32_t factor = compressionFactor(head[45]);
    if (factor == 0)
        factor = 1;
    image.rangeCompression = static_cast<uint16_t>(factor);
    image.firstBeam = 0;
    image.lastBeam = ping.beamCount;
    image.firstRangeLine = readU16(head, 20) / factor;
    image.lastRangeLine = readU16(head, 22) / factor;
    // Every row of the ping the slots keep arrived whole: its rows become
    // the pixels as they are, which is what the slots below would give.
    const bool handedOver = ping.rows.take(image.pixels, ping.beamCount, image.lastRangeLine);
    if (!handedOver)
        image.pixels.resize(static_cast<std::size_t>(ping.beamCount) * image.lastRangeLine);

    // Both low bits must be clear for the fields below to be written, and bit 2 adds the bearings:
    // 4 writes everything, 0 all but the bearings, 5 nothing.
    const uint16_t flags = readU16(head, 10);
    if ((flags & 3) == 0) {
        if (flags & 4) {
            // Bounded by the angle array, so there can be fewer bearings than beams.
            const std::size_t beams = std::min<std::size_t>(ping.beamCount, PingBuffer::kMaxBeamAngles);
            image.bearings.resize(beams);
            for (std::size_t i = 0; i < beams; ++i)
                image.bearings[i] = -static_cast<double>(ping.beamAngles[i]);
        }
        image.pingWord2 = static_cast<uint32_t>(ping.modulationFrequency) / factor;
        uint32_t apertureBits = 0;
        // Copies the bit pattern of the aperture, not its numeric value; an assignment would
        // convert it.
        std::memcpy(&apertureBits, &ping.aperture, sizeof apertureBits);
        image.pingWord3 = apertureBits;
        image.pingWord1 = 0;
        image.pingValue = ping.receiveTime;
        const uint16_t word42 = readU16(head, 42);
        // The word at 42 packs two things: bit 15 is kept as a flag, and the lower 15 bits are
        // tenths. 0xBA98 gives the flag 0x8000 and a scale of 1500.0.
        image.pingFlags = static_cast<uint16_t>((readU16(head, 8) & 0x0700) | (word42 & 0x8000));
        image.pingScale = static_cast<float>(word42 & 0x7FFF) / 10.0f;
        image.sonarFamily = sonarFamily(ping.sonarType);
        image.sonarModel = sonarModel(ping.sonarType, ping.r165SectorIndex);
    }

    // Only the slots the buffer has; a head may promise more lines.
    const std::size_t slots = handedOver ? 0 : std::min<std::size_t>(image.lastRangeLine, PingBuffer::kLineSlots);
    for (std::size_t i = 0; i < slots; ++i) {
        const PingBuffer::LineSlot& slot = ping.lines[i];
        std::size_t n = 0;
        if (!slotHoldsData(slot, n) || n == 0)
            continue;
        // The slot names its own row. With row 3 and 256 bytes the data land at 768 to 1023, and
        // the check on the last byte drops a row that would end outside the image.
        const std::size_t k = slotIndex(slot);
        if (k * n + n - 1 < image.pixels.size())
            std::memcpy(image.pixels.data() + k * n, slot.data.data(), n);
    }
}

void VqfTargetImage::buildZoom(VQF::GZoomImage& image, PingBuffer& ping)
{
    PingBuffer* child = ping.child(0, false);
    LmrAcousticZoomConfig zoom {};
    if (child)
        m_library.getAcousticZoomConfig(readU16(ping.head.data(), 2), &zoom);
    // On this path only zoomEnabled is written, so a reader must test it before using the other
    // zoom fields. The ping's children stay in place.
    if (!child || zoom.zoomOn == 0) {
        image.zoomEnabled = false;
        return;
    }
    const uint8_t* head = child->secondaryHead.data();
    uint32_t factor = compressionFactor(head[49]);
    if (factor == 0)
        factor = 1;
    const uint16_t firstLine = readU16(head, 20);
    const uint16_t lastLine = readU16(head, 22);
    image.rangeCompression = static_cast<uint16_t>(factor);
    image.firstBeam = readU16(head, 24);
    // The head names the last beam inclusively; adding 1 makes it an end, so beams 10 to 19 give a
    // width of 10.
    image.lastBeam = readU16(head, 26) + 1u;
    image.firstRangeLine = firstLine / factor;
    image.lastRangeLine = image.firstRangeLine + static_cast<uint16_t>(lastLine - firstLine) / factor;
    const std::size_t width = image.lastBeam >= image.firstBeam ? image.lastBeam - image.firstBeam : 0;
    const std::size_t height = image.lastRangeLine - image.firstRangeLine;
    image.pixels.resize(width * height);
    image.zoomWord = child->subIndex;
    image.zoomEnabled = true;
    image.zoomValue = readU16(head, 54) / 10.0;

    // A row wider than a line slot cannot be filled from it.
    const std::size_t n = width;
    // A negative count is raised to 0 first, because converted to an unsigned size it would become
    // huge.
    const std::size_t lines = std::min<std::size_t>(static_cast<std::size_t>(std::max(child->linesReceived, 0)),
                                                    PingBuffer::kLineSlots);
    if (n > 0 && n <= PingBuffer::kLineDataBytes) {
        for (std::size_t i = 0; i < lines; ++i) {
            const PingBuffer::LineSlot& slot = child->lines[i];
            std::size_t announced = 0;
            if (!slotHoldsData(slot, announced))
                continue;
            const std::size_t k = slotIndex(slot);
            // The row stride is the zoom width; the byte count the slot announces only tells
            // whether it holds data.
            if ((k + 1) * n - 1 < image.pixels.size())
                std::memcpy(image.pixels.data() + k * n, slot.data.data(), n);
        }
    }
    // Has to come last: child and head point into what is cleared here.
    ping.clearChildren();
}

} // namespace console
