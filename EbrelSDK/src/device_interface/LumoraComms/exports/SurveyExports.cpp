// The survey network output's library-wide setting.
#include "LumoraComms/LumoraComms.h"

#include "exports/NetworkInstance.h"

using lmr::theNetwork;

// address: dotted IPv4 text (at most 20 characters are kept); port; output
// mode 0..3; range scale of the records.
LMR_EXPORT void LMR_SetSurveyNetworkMode(const char* address, uint32_t port, uint32_t mode, uint32_t rangeScale)
{
    theNetwork().SetSurveyNetworkMode(address, port, mode, rangeScale);
}
