#include "exports/NetworkInstance.h"

namespace lmr {

CLumoraNetwork& theNetwork()
{
    static CLumoraNetwork network;
    return network;
}

} // namespace lmr
