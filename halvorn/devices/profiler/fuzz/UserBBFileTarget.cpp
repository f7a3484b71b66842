// Any bytes as a ".UserBBCfg" file loaded into a digital profiler head's
// working copy: a refused or unchanged load leaves the copy as it was, and a
// load that did not ask for the file's identity keeps the copy's node,
// serial number and identity words.

#include "devices/profiler/records/ProfilerUserConfigFile.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const bool takeIdentity : {false, true}) {
        sbp::DigSonPsbpUserCfg working;
        working.bytes[46] = size > 0 ? data[0] & 1 : 0;   // sometimes a KVT head
        mechsonar::putAt<std::uint32_t>(working.bytes.data(), 202, 4242);
        const sbp::DigSonPsbpUserCfg before = working;
        const sbp::UserConfigLoad result = sbp::loadUserConfigFile(file, working, takeIdentity);
        if (result != sbp::UserConfigLoad::Replaced && working != before)
            std::abort();
        if (result == sbp::UserConfigLoad::Replaced && size != 250)
            std::abort();
        if (result == sbp::UserConfigLoad::Replaced && !takeIdentity &&
            (working.bytes[6] != before.bytes[6] || std::memcmp(&working.bytes[202], &before.bytes[202], 4) != 0 ||
             std::memcmp(&working.bytes[4], &before.bytes[4], 2) != 0 ||
             std::memcmp(&working.bytes[210], &before.bytes[210], 4) != 0))
            std::abort();
    }
    return 0;
}
