#pragma once
// The bathymetric sensor's replies and user blocks as the GUI keeps them:
// byte blocks of their exact wire size with little-endian field accessors,
// copied whole and compared byte for byte. The processed reading, the
// barometer sample, the processing configurations and the profile table are
// the processing library's records.

#include "Echowright/BathyConfigs.h"
#include "vqf/BathyDataRecords.h"

#include <QMetaType>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace bathy {

// A block of N bytes with little-endian reads and writes at byte offsets;
// an access that would leave the block reads 0 and writes nothing.
template <std::size_t N>
struct ByteBlock {
    static constexpr std::size_t kSize = N;
    std::array<std::uint8_t, N> bytes{};

    template <typename T>
    T get(std::size_t at) const
    {
        static_assert(std::is_trivially_copyable<T>::value, "plain field");
        T value{};
        if (at + sizeof(T) <= N)
            std::memcpy(&value, bytes.data() + at, sizeof(T));
        return value;
    }
    template <typename T>
    void set(std::size_t at, T value)
    {
        static_assert(std::is_trivially_copyable<T>::value, "plain field");
        if (at + sizeof(T) <= N)
            std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
    std::uint8_t u8(std::size_t at) const { return get<std::uint8_t>(at); }
    std::uint16_t u16(std::size_t at) const { return get<std::uint16_t>(at); }
    std::uint32_t u32(std::size_t at) const { return get<std::uint32_t>(at); }
    double f64(std::size_t at) const { return get<double>(at); }
    bool operator==(const ByteBlock& other) const { return bytes == other.bytes; }
    bool operator!=(const ByteBlock& other) const { return bytes != other.bytes; }
    // Copies the first N bytes of `data`; false (and nothing copied) when `length` is short.
    bool assign(const void* data, std::size_t length)
    {
        if (!data || length < N)
            return false;
        std::memcpy(bytes.data(), data, N);
        return true;
    }
};

// The 8-byte prefix of every reply (from the V4 packet).
constexpr std::size_t kPrefixSize = 8;
constexpr std::size_t kMessageTypeAt = 5;
constexpr std::size_t kSenderNodeAt = 7;
enum ReplyType : std::uint8_t {
    VersionReply = 1,
    UserBlockReply = 6,
    DataReply = 32,
    FpgaVersionReply = 57,
    FpgaCalibrationReply = 63,
};
constexpr std::uint8_t kV7LayoutMark = 15;
constexpr std::uint8_t kV7ComBoard = 40;

} // namespace bathy

// The older (V3) sensor's user block.
struct BatUserCfg : bathy::ByteBlock<250> {
    static constexpr std::size_t kLayoutMark = 6;
    static constexpr std::size_t kArcNetBaudCode = 14;
    static constexpr std::size_t kSerialBaudCode = 24;
    static constexpr std::size_t kAuxBaudCode = 36;
    static constexpr std::size_t kDqSerial = 46;
    static constexpr std::size_t kDqCoefficients = 50;
    static constexpr std::size_t kCtSerial = 170;
    static constexpr std::size_t kCtCoefficients = 174;
};

// The V7 sensor's user block.
struct BatV7UserCfg : bathy::ByteBlock<219> {
    static constexpr std::size_t kBlockLength = 4;
    static constexpr std::size_t kLayoutMark = 6;
    static constexpr std::size_t kArcNetBaudCode = 14;
    static constexpr std::size_t kSerialBaudCode = 24;
    static constexpr std::size_t kAuxBaudCode = 36;
    static constexpr std::size_t kComBoard = 46;
    static constexpr std::size_t kUnitSerial = 47;
    static constexpr std::size_t kDqSerial = 51;
    static constexpr std::size_t kCtSerial = 55;
    static constexpr std::size_t kRunTime = 59;
    static constexpr std::size_t kEmulateV3 = 66;
    static constexpr std::size_t kAuxAltimeter = 67;
    static constexpr std::size_t kCtCalMode = 68;
    static constexpr std::size_t kHalfDuplex = 69;
    static constexpr std::size_t kMainPortMode = 70;
    static constexpr std::size_t kAuxPortMode = 71;
    static constexpr std::size_t kAuxRate = 72;
    static constexpr std::size_t kDisableAutoComms = 74;
    static constexpr std::size_t kBoardIds = 75;
    static constexpr std::size_t kNetworkKind = 83;
    static constexpr std::size_t kIpAddress = 84;
    static constexpr std::size_t kMacAddress = 88;
    static constexpr std::size_t kAuxPortOff = 94;
    static constexpr std::size_t kNoCtSensor = 95;
    static constexpr std::size_t kDqCoefficients = 96;
    static constexpr std::size_t kSpikeFilter = 216;
    static constexpr std::size_t kSpikeThreshold = 217;
};

// Replies, each with its 8-byte prefix.
struct BatBBUserMsg : bathy::ByteBlock<258> {
    BatUserCfg block() const
    {
        BatUserCfg b;
        std::memcpy(b.bytes.data(), bytes.data() + bathy::kPrefixSize, BatUserCfg::kSize);
        return b;
    }
};
struct BatV7BBUserMsg : bathy::ByteBlock<227> {
    BatV7UserCfg block() const
    {
        BatV7UserCfg b;
        std::memcpy(b.bytes.data(), bytes.data() + bathy::kPrefixSize, BatV7UserCfg::kSize);
        return b;
    }
};
struct BathyDataReplyMsg : bathy::ByteBlock<78> {};
struct BathyV7DataReplyMsg : bathy::ByteBlock<75> {};
// The version replies are in the family's namespace, and travel through
// queued connections under their qualified names: other families have
// replies of these names with other layouts.
namespace bathy {
struct VersionMsg : ByteBlock<19> {
    std::uint8_t versionCode() const { return u8(8); }
    std::uint32_t versionNumber() const { return u32(12); }
    std::uint16_t versionExtra() const { return u16(16); }
    std::uint8_t nodeId() const { return u8(18); }
};
struct FpgaVersionMsg : ByteBlock<22> {};
struct FpgaCalibrationMsg : ByteBlock<74> {};
} // namespace bathy
using bathy::FpgaCalibrationMsg;

static_assert(sizeof(BatUserCfg) == 250 && sizeof(BatV7UserCfg) == 219 && sizeof(bathy::VersionMsg) == 19 &&
                  sizeof(BatBBUserMsg) == 258 && sizeof(BatV7BBUserMsg) == 227 && sizeof(BathyDataReplyMsg) == 78 &&
                  sizeof(BathyV7DataReplyMsg) == 75 && sizeof(bathy::FpgaVersionMsg) == 22 &&
                  sizeof(FpgaCalibrationMsg) == 74,
              "bathymetric replies keep their wire sizes");

namespace console {
// The back end's firmware programming status (message 17): the status text
// at 24, the percentage at 48 and the state at 52.
struct FirmwareUpgradeStatus : bathy::ByteBlock<56> {
    std::string statusText() const
    {
        const char* at = reinterpret_cast<const char*>(bytes.data() + 24);
        return std::string(at, strnlen(at, 24));
    }
    std::uint32_t percent() const { return u32(48); }
    std::int32_t state() const { return get<std::int32_t>(52); }
};
} // namespace console

namespace bathy {
// The profile as the GUI holds it: a copy of the processing's table, shared
// by the model and the views that read it.
using BathyProfilePtr = std::shared_ptr<const BathyProfile>;

void registerBathyMetaTypes();
} // namespace bathy

Q_DECLARE_METATYPE(VQF::DuskfinBathyRec)
Q_DECLARE_METATYPE(VQF::BarometerDataRecord)
Q_DECLARE_METATYPE(Processor::BathyConfig)
Q_DECLARE_METATYPE(Processor::BarometerConfig)
Q_DECLARE_METATYPE(BatUserCfg)
Q_DECLARE_METATYPE(BatV7UserCfg)
Q_DECLARE_METATYPE(bathy::VersionMsg)
Q_DECLARE_METATYPE(BatBBUserMsg)
Q_DECLARE_METATYPE(BatV7BBUserMsg)
Q_DECLARE_METATYPE(BathyDataReplyMsg)
Q_DECLARE_METATYPE(BathyV7DataReplyMsg)
Q_DECLARE_METATYPE(bathy::FpgaVersionMsg)
Q_DECLARE_METATYPE(bathy::FpgaCalibrationMsg)
Q_DECLARE_METATYPE(console::FirmwareUpgradeStatus)
Q_DECLARE_METATYPE(bathy::BathyProfilePtr)
