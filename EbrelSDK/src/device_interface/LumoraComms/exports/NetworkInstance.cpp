#include "exports/NetworkInstance.h"

namespace lmr {

CLumoraNetwork& theNetwork()
{
    // Never destroyed: a host thread may still call an export while the
    // process exits, after the library's statics are gone. A host stops the
    // network with LMR_StopLumoraNetwork.
    static CLumoraNetwork* const network = new CLumoraNetwork;
    return *network;
}

} // namespace lmr
