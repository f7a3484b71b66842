/*
 * Builds the sonar images and status messages that the RemV4 tests send, and compares or unpacks
 * what comes back. Contents are computed from a seed or a marker, so a shifted, stale or mixed-up
 * message shows as a difference. The image comparison leaves out the compression words, because a
 * message carries the word of its image mode and not the one in the sender's record.
 */
#pragma once
// Sonar images and status messages with recognisable contents.

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace remv4test {

inline VQF::GLogTargetImage patternImage(uint32_t beams, uint32_t lines, bool zoom, uint8_t seed = 1)
{
    VQF::GLogTargetImage image;
    image.header.deviceId = 7;
    image.header.nodeId = 3;
    image.mainImage.compression = 1;
    image.mainImage.lastBeam = beams;
    image.mainImage.lastRangeLine = lines;
    image.mainImage.pixels.resize(size_t(beams) * lines);
    // The i / 251 term keeps the pattern from repeating every 256 pixels: with seed 1, pixel 0 is
    // 1 but pixel 256 is 1 + 1792 + 1 = 1794, stored as 2.
    for (size_t i = 0; i < image.mainImage.pixels.size(); ++i)
        image.mainImage.pixels[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
    // One bearing per beam, from -60 up to but not including 60: four beams give -60, -30, 0 and
    // 30.
    for (uint32_t b = 0; b < beams; ++b)
        image.mainImage.bearings.push_back(-60.0 + 120.0 * b / beams);
    image.mainImage.pingWord1 = 1234;
    image.mainImage.pingValue = 1.5;
    image.mainImage.sonarModel = 9;
    image.zoomImage.zoomEnabled = zoom;
    if (zoom) {
        image.zoomImage.compression = 1;
        image.zoomImage.firstBeam = 4;
        image.zoomImage.lastBeam = 36;
        image.zoomImage.lastRangeLine = 20;
        // The size must match the window set above: beams 4 to 36 are 32 beams, times 20 lines.
        image.zoomImage.pixels.resize(32 * 20);
        for (size_t i = 0; i < image.zoomImage.pixels.size(); ++i)
            image.zoomImage.pixels[i] = static_cast<uint8_t>(seed * 3 + i);
    }
    return image;
}

inline void expectSameImage(const VQF::GLogTargetImage& got, const VQF::GLogTargetImage& sent)
{
    EXPECT_EQ(got.mainImage.firstBeam, sent.mainImage.firstBeam);
    EXPECT_EQ(got.mainImage.lastBeam, sent.mainImage.lastBeam);
    EXPECT_EQ(got.mainImage.firstRangeLine, sent.mainImage.firstRangeLine);
    EXPECT_EQ(got.mainImage.lastRangeLine, sent.mainImage.lastRangeLine);
    EXPECT_TRUE(got.mainImage.pixels == sent.mainImage.pixels) << "main plane differs";
    EXPECT_EQ(got.mainImage.bearings, sent.mainImage.bearings);
    EXPECT_EQ(got.mainImage.pingWord1, sent.mainImage.pingWord1);
    EXPECT_EQ(got.mainImage.sonarModel, sent.mainImage.sonarModel);
    EXPECT_EQ(got.zoomImage.zoomEnabled, sent.zoomImage.zoomEnabled);
    EXPECT_TRUE(got.zoomImage.pixels == sent.zoomImage.pixels) << "second plane differs";
}

// A 259-byte sonar status message of sonar `sonarId`, its reading 0 set to `marker`.
inline std::vector<uint8_t> statusBytes(uint16_t sonarId, double marker = 0.0, uint16_t node = 5)
{
    VQF::LumoraSonarStatusMessage message;
    message.header.deviceId = sonarId;
    message.header.nodeId = node;
    message.status.sonarId = sonarId;
    message.status.readings[0] = marker;
    std::vector<uint8_t> bytes(259);
    std::memcpy(bytes.data(), static_cast<const void*>(&message), bytes.size());
    return bytes;
}

inline VQF::LumoraSonarStatusMessage statusOf(const std::vector<uint8_t>& bytes)
{
    // At most 259 bytes are copied, so a shorter vector leaves the rest of the message as
    // constructed.
    VQF::LumoraSonarStatusMessage message;
    std::memcpy(static_cast<void*>(&message), bytes.data(), std::min<size_t>(bytes.size(), 259));
    return message;
}

} // namespace remv4test
