#include "devices/kestrelahrs/records/KestrelAhrsRecords.h"

#include <algorithm>
#include <string>

namespace gui {

void KESTRELAHRSParams::setName(const std::string& text)
{
    std::memset(name, 0, sizeof name);
    std::memcpy(name, text.data(), std::min(text.size(), sizeof name - 1));
}

std::string KESTRELAHRSParams::nameText() const { return std::string(name, strnlen(name, sizeof name)); }

bool KESTRELAHRSParams::operator==(const KESTRELAHRSParams& o) const
{
    return std::memcmp(this, &o, offsetof(KESTRELAHRSParams, name)) == 0 && nameText() == o.nameText();
}

namespace kestrel {
void registerKestrelMetaTypes()
{
    qRegisterMetaType<KESTRELAHRSUserCfg>("KESTRELAHRSUserCfg");
    qRegisterMetaType<KESTRELAHRSBBUserMsg>("KESTRELAHRSBBUserMsg");
    qRegisterMetaType<KESTRELAHRSParams>("KESTRELAHRSParams");
    qRegisterMetaType<VersionMsg>("VersionMsg");
    qRegisterMetaType<FpgaVersionMsg>("FpgaVersionMsg");
    qRegisterMetaType<KestrelV4Status>("KestrelV4Status");
    qRegisterMetaType<std::string>("std::string");
}
} // namespace kestrel

} // namespace gui
