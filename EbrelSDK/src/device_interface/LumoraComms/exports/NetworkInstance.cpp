#include "exports/NetworkInstance.h"

#include "logger/Log.h"

namespace lmr {

CLumoraNetwork& theNetwork()
{
    // Never destroyed: a host thread may still call an export while the
    // process exits, after the library's statics are gone. A host stops the
    // network with LMR_StopLumoraNetwork.
    static CLumoraNetwork* const network = [] {
        // The host may set up no logging: the library's records then go
        // nowhere rather than onto the host's standard output.
        logger::withholdDefaultOutput();
        return new CLumoraNetwork;
    }();
    return *network;
}

} // namespace lmr
