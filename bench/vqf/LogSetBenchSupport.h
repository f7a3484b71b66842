// What the log-set benches share: sonar-like images, timed shell commands and
// the disk syncs that keep one timed step from paying for another's writing.
#pragma once

#include "support/Spread.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace bench {

constexpr int kDistinctImages = 8;

inline double timeCommand(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
    return secondsSince(start);
}

// Writes back every dirty page, so the next timed step starts clean.
inline void settleDisk() { ::sync(); }

inline bool fsyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Sonar-like pixels: a range fall-off with speckle, which zlib level 1 packs to about a third.
inline std::vector<uint8_t> makePixels(uint32_t beams, uint32_t lines, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(size_t(beams) * lines);
    for (uint32_t l = 0; l < lines; ++l)
        for (uint32_t b = 0; b < beams; ++b)
            p[size_t(l) * beams + b] = uint8_t((255 - l * 200 / lines) * (rng() % 4 == 0 ? (rng() % 64) : 4) / 64);
    return p;
}

// compression 0: zlib-packed by the writer; 1: raw.
inline std::vector<VQF::GLogTargetImage> makeImages(uint32_t beams, uint32_t lines, uint16_t compression)
{
    std::vector<VQF::GLogTargetImage> images(kDistinctImages);
    for (uint32_t i = 0; i < images.size(); ++i) {
        auto& t = images[i];
        t.header.time = 1000.0 + i;
        t.mainImage.compression = compression;
        t.mainImage.lastBeam = beams;
        t.mainImage.lastRangeLine = lines;
        t.mainImage.pixels = makePixels(beams, lines, i);
        t.mainImage.bearings.assign(beams, 0.25);
    }
    return images;
}

} // namespace bench
