/*
 * Turns a head's user record into a fixed-size file image and decides whether a file's bytes may
 * overwrite a working copy. Both loads run the shared check first, so their later indexing and
 * copying stay inside the 250 bytes. The working copy is left untouched unless the outcome is
 * Replaced.
 */
#include "devices/mechanical/panel/UserConfigFile.h"

#include <algorithm>

namespace mechsonar {

namespace {

template <typename Record>
QByteArray encode(const Record& record)
{
    QByteArray file(kUserConfigFileSize, '\0');
    std::copy(record.bytes.begin(), record.bytes.end(), file.begin());
    return file;
}

std::optional<UserConfigLoad> check(const QByteArray& file)
{
    // Size is tested first because an empty file has no byte 0 to read.
    if (file.size() != kUserConfigFileSize)
        return UserConfigLoad::WrongSize;
    if (static_cast<std::uint8_t>(file[0]) != 0xFF)
        return UserConfigLoad::WrongFormat;
    return std::nullopt;
}

bool digitalHeadType(std::uint8_t type) { return type == 1 || type == 2 || type == 3 || type == 33 || type == 39; }

} // namespace

QByteArray encodeUserConfigFile(const SonUserCfg& record) { return encode(record); }
QByteArray encodeUserConfigFile(const DigSonUserCfg& record) { return encode(record); }

UserConfigLoad loadUserConfigFile(const QByteArray& file, SonUserCfg& working)
{
    if (const auto refused = check(file))
        return *refused;
    const std::uint8_t f6 = static_cast<std::uint8_t>(file[6]);
    const std::uint8_t w6 = working.bytes[6];
    // Equal kinds leave the working copy alone, with kind 1 the exception: 1 in both copies the
    // file's 186 bytes, 7 in both copies nothing.
    if (f6 == w6 && f6 != 1)
        return UserConfigLoad::Unchanged;
    std::copy_n(file.begin(), SonUserCfg::kSize, working.bytes.begin());
    return UserConfigLoad::Replaced;
}

UserConfigLoad loadUserConfigFile(const QByteArray& file, DigSonUserCfg& working)
{
    if (const auto refused = check(file))
        return *refused;
    // An older-design head's record would leave the digital fields from byte 186 on zero,
    // the head's address among them: one Apply would send that.
    if (getAt<std::uint16_t>(reinterpret_cast<const std::uint8_t*>(file.constData()), 4) == SonUserCfg::kSize)
        return UserConfigLoad::OlderDesignFile;
    const std::uint8_t f6 = static_cast<std::uint8_t>(file[6]);
    const std::uint8_t w6 = working.bytes[6];
    if (f6 != w6) {
        std::copy_n(file.begin(), DigSonUserCfg::kSize, working.bytes.begin());
        return UserConfigLoad::Replaced;
    }
    if (f6 == 15 && digitalHeadType(working.headType())) {
        // The copy below overwrites the whole record, so the old one is saved first and this
        // head's own serial number, run time and block length are put back from it.
        const DigSonUserCfg kept = working;
        std::copy_n(file.begin(), DigSonUserCfg::kSize, working.bytes.begin());
        std::copy_n(kept.bytes.begin() + 202, 4, working.bytes.begin() + 202);   // serial number
        std::copy_n(kept.bytes.begin() + 210, 4, working.bytes.begin() + 210);   // run time
        std::copy_n(kept.bytes.begin() + 4, 2, working.bytes.begin() + 4);       // block length
        return UserConfigLoad::Replaced;
    }
    return UserConfigLoad::Unchanged;
}

} // namespace mechsonar
