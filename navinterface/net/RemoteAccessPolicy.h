#pragma once
// What peers on other computers may do to an exchange. The defaults keep
// the node protocol to this computer: the listener is bound to loopback,
// remote connects are off until the host turns them on, a peer may set no
// property, and each connect type registers only under the ids it serves.

#include <array>
#include <bitset>
#include <string>

namespace navnet {

struct RemoteAccessPolicy {
    bool allowRemoteConnects = false;
    std::string bindAddress = "127.0.0.1";
    bool allowRemotePropertySet = false;
    // Indexed by connect type 0-7.
    std::array<std::bitset<256>, 8> allowedIds = defaultAllowedIds();

    static std::array<std::bitset<256>, 8> defaultAllowedIds();
};

inline std::array<std::bitset<256>, 8> RemoteAccessPolicy::defaultAllowedIds()
{
    // Never the broadcast id 0, the globals node 244 or the computer side 255.
    std::bitset<256> general;
    for (int id = 1; id <= 254; ++id)
        general.set(size_t(id));
    general.reset(244);
    std::array<std::bitset<256>, 8> ids;
    ids.fill(general);
    // A ghost stands in for a local sonar: only under a sonar's ids.
    ids[2].reset();
    for (int id = 2; id <= 9; ++id)
        ids[2].set(size_t(id));
    ids[3].reset();
    for (int id = 10; id <= 19; ++id)
        ids[3].set(size_t(id));
    return ids;
}

} // namespace navnet
