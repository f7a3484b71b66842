/*
 * Gives the packed records their text, number and comparison helpers and registers them with Qt's
 * meta-type system. Numbers inside raw byte arrays are copied out with memcpy, in the host's byte
 * order, which needs no alignment.
 */
#include "devices/kestrelahrs/records/KestrelAhrsRecords.h"

#include "framework/base/StringMetaType.h"

#include <algorithm>
#include <string>

namespace gui {

void KESTRELAHRSParams::setName(const std::string& text)
{
    // Clearing the slot and copying at most 23 bytes keeps a NUL at the end; a 30-character name
    // is cut to its first 23.
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.data(), std::min(text.size(), sizeof name - 1));
}

std::string KESTRELAHRSParams::nameText() const { return std::string(name, strnlen(name, sizeof name)); }

bool KESTRELAHRSParams::operator==(const KESTRELAHRSParams& o) const
{
    // The 60 bytes before the name are compared raw, so the doubles match by bit pattern; bytes
    // after the name's NUL do not count.
    return std::memcmp(this, &o, offsetof(KESTRELAHRSParams, name)) == 0 && nameText() == o.nameText();
}

std::string KestrelProgStatus::text() const
{
    const char* at = reinterpret_cast<const char*>(bytes + 24);
    // The limit of 24 stops a slot without a NUL from running on into the percentage at 48.
    return std::string(at, strnlen(at, 24));
}

std::uint32_t KestrelProgStatus::percent() const
{
    std::uint32_t value;
    std::memcpy(&value, bytes + 48, sizeof value);
    return value;
}

std::int32_t KestrelProgStatus::state() const
{
    std::int32_t value;
    std::memcpy(&value, bytes + 52, sizeof value);
    return value;
}

namespace kestrel {
void registerKestrelMetaTypes()
{
    qRegisterMetaType<KESTRELAHRSUserCfg>("KESTRELAHRSUserCfg");
    qRegisterMetaType<KESTRELAHRSBBUserMsg>("KESTRELAHRSBBUserMsg");
    qRegisterMetaType<KESTRELAHRSParams>("KESTRELAHRSParams");
    qRegisterMetaType<VersionMsg>("gui::kestrel::VersionMsg");
    qRegisterMetaType<FpgaVersionMsg>("gui::kestrel::FpgaVersionMsg");
    qRegisterMetaType<KestrelV4Status>("KestrelV4Status");
    qRegisterMetaType<KestrelProgStatus>("KestrelProgStatus");
    qRegisterMetaType<std::string>("std::string");
}
} // namespace kestrel

} // namespace gui
