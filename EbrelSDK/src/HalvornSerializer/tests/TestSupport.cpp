/*
 * Builds predictable records and expected bytes for tests of the log writer and the decoder. The
 * sample functions derive a record's content from a seed, so a test can build the same record
 * twice, log one and serialise the other as the expectation. The storedBytes overloads pass a
 * record to saveToBytes, and storedBytesOf picks the overload for a decoded record. Output files
 * are read back whole and compared, inside a temporary folder that lasts as long as its TempFolder
 * object.
 */
#include "TestSupport.h"

#include "ArchiveHelpers.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace vqftest {

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp. mkdtemp fills in the X characters in
    // place, so the pattern is copied into a writable, null-terminated buffer.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vqf-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = buf.data();
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    boost::system::error_code ec;
    boost::filesystem::remove_all(m_path, ec);
}

std::tm ManualClock::localCalendar(int64_t seconds) const
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm out{};
    // gmtime_r ignores the machine's time zone, so dated file names come out the same everywhere.
    gmtime_r(&t, &out);
    return out;
}

std::vector<uint8_t> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> dataFilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    for (auto& e : boost::filesystem::recursive_directory_iterator(folder))
        if (e.path().extension() == ".dat")
            files.push_back(e.path().string());
    // Directory iteration has no defined order; tests index into this list, so it is sorted.
    std::sort(files.begin(), files.end());
    return files;
}

namespace {
void stamp(VQF::GCiHeader& h, uint8_t type, uint32_t seed)
{
    h.type = type;
    // Quarter steps are exact in a double, so the seed can be recovered from the time: seed 3
    // gives 1000.75, and 0.75 * 4 is 3 again.
    h.time = 1000.0 + seed * 0.25;
    h.length = 100 + seed;
    h.deviceId = uint16_t(seed * 3);
    h.nodeId = uint16_t(seed % 256);
    h.extra = 0;
}
} // namespace

VQF::GLogTargetImage sampleImage(uint32_t seed, uint16_t compression, uint32_t beams, uint32_t lines)
{
    VQF::GLogTargetImage t;
    stamp(t.header, VQF::kTypeTargetImage, seed);
    auto& m = t.mainImage;
    m.compression = compression;
    m.firstBeam = 0;
    m.lastBeam = beams;
    m.firstRangeLine = 0;
    m.lastRangeLine = lines;
    m.pixels.resize(size_t(beams) * lines);
    for (size_t i = 0; i < m.pixels.size(); ++i)
        m.pixels[i] = uint8_t(seed + i * 13);
    m.bearings.resize(beams);
    for (uint32_t b = 0; b < beams; ++b)
        m.bearings[b] = -0.5 + b * 0.01;
    m.pingWord2 = seed;
    m.pingValue = seed * 0.1;
    m.sonarModel = uint8_t(seed % 10);
    // Odd seeds also fill a zoom block of 2 by 2 pixels; even seeds leave it at its defaults.
    if (seed % 2) {
        auto& z = t.zoomImage;
        z.zoomEnabled = true;
        z.zoomWord = uint16_t(seed);
        z.compression = compression;
        z.lastBeam = 2;
        z.lastRangeLine = 2;
        z.pixels = {uint8_t(seed), 1, 2, 3};
    }
    return t;
}

VQF::GLogV4ReplyMessage sampleV4(uint32_t seed, uint16_t payloadBytes)
{
    VQF::GLogV4ReplyMessage r;
    stamp(r.header, VQF::kTypeV4Reply, seed);
    r.data.payloadLength = payloadBytes;
    r.data.payloadKind = 5;
    r.data.payload.resize(payloadBytes);
    for (size_t i = 0; i < payloadBytes; ++i)
        r.data.payload[i] = uint8_t(seed * 7 + i);
    return r;
}

VQF::GLogCompressRecord sampleVideo(uint32_t seed)
{
    VQF::GLogCompressRecord r;
    stamp(r.header, VQF::kTypeCompressedVideo, seed);
    r.frame.frameWord = seed;
    // The length cycles from 17 to 21 bytes, so neighbouring records differ in size.
    r.frame.bytes.assign(17 + seed % 5, uint8_t(seed));
    return r;
}

VQF::LumoraSonarStatusMessage sampleStatus(uint32_t seed)
{
    VQF::LumoraSonarStatusMessage s;
    stamp(s.header, VQF::kTypeSonarStatus, seed);
    s.status.sonarId = uint16_t(seed);
    s.status.readings[3] = seed * 1.5;
    s.status.sonarClock = 1700000000 + seed;
    return s;
}

std::vector<uint8_t> storedBytes(const VQF::GLogTargetImage& r) { return saveToBytes(r); }
std::vector<uint8_t> storedBytes(const VQF::GLogV4ReplyMessage& r) { return saveToBytes(r); }
std::vector<uint8_t> storedBytes(const VQF::GLogCompressRecord& r) { return saveToBytes(r); }
std::vector<uint8_t> storedBytes(const VQF::LumoraSonarStatusMessage& r) { return saveToBytes(r); }

std::vector<uint8_t> storedBytesOf(const VQF::VqfRecord& record)
{
    if (!record.record)
        return {};
    // V4 replies are the default because they can carry several header types, such as 1, 98 and 99
    // in the upgrade tests.
    switch (record.header()->type) {
    case VQF::kTypeTargetImage: return storedBytes(*static_cast<const VQF::GLogTargetImage*>(record.record));
    case VQF::kTypeCompressedVideo: return storedBytes(*static_cast<const VQF::GLogCompressRecord*>(record.record));
    case VQF::kTypeSonarStatus: return storedBytes(*static_cast<const VQF::LumoraSonarStatusMessage*>(record.record));
    default: return storedBytes(*static_cast<const VQF::GLogV4ReplyMessage*>(record.record));
    }
}

} // namespace vqftest
