#pragma once
// LumoraComms functions of the sonars' serial ports: the tunnelled serial
// links of network sonars, their port settings, and the main port of a
// sonar reached over a serial line. Per-sonar conventions as in
// LumoraComms.h.

#include "LumoraComms/LmrTypes.h"

#include <cstdint>

// Opens (port number 1 or more) or closes the local port of serial link 0
// or 1; options: 1 = route the port's bytes to the handler, 1 = write the
// sonar's data out of the port. 1 on success, else 0.
LMR_EXPORT uint32_t LMRX_InitComPort(uint32_t id, int32_t portNumber, uint32_t baud, uint32_t route, uint32_t forward,
                                     uint32_t link);
// Queues data for the sonar's serial port 0 (Ex: port 0 or 1); longer data
// goes in several pieces.
LMR_EXPORT uint32_t LMRX_SendRS232(uint32_t id, uint32_t count, const uint8_t* data);
LMR_EXPORT uint32_t LMRX_SendRS232Ex(uint32_t id, uint32_t count, const uint8_t* data, uint32_t port);
// Writes out of the local port of a link; -1 for a link above 2.
LMR_EXPORT int32_t LMRX_WriteToComPort(uint32_t id, const uint8_t* data, uint32_t length, uint32_t link);
LMR_EXPORT int32_t LMRX_GetRS232RXRetryCount(uint32_t id);
LMR_EXPORT int32_t LMRX_GetRS232TXRetryCount(uint32_t id);

// flags: high byte = time-stamp flags, low byte non-zero = full duplex.
LMR_EXPORT uint32_t LMRX_SendLumoraSerialConfig(uint32_t id, uint32_t port, uint32_t baud, uint32_t flags);


