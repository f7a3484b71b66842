#pragma once
// Beams and transducer sectors, and the sonar's settings and commands beyond
// the ping configuration. Common rules as in LumoraComms.h.

#include "LumoraComms/LmrTypes.h"

#include <cstdint>

// ---- beams and sectors ---------------------------------------------------------

// Angles in degrees; the fan is clamped to half the head's aperture.
LMR_EXPORT uint32_t LMRX_SetBeamSpacing(uint32_t id, int32_t mode, float firstAngle, float secondAngle);
// Any pointer may be null; angles in degrees.
LMR_EXPORT uint32_t LMRX_GetBeamSpacing(uint32_t id, uint16_t* mode, float* firstAngle, float* lastAngle);
LMR_EXPORT uint32_t LMRX_SetLumoraBeams(uint32_t id, uint32_t count);
// The beam count of the row in use; angles (radians) are written to the
// buffer when one is given, which must then hold that count (ask first with
// a null buffer).
LMR_EXPORT uint32_t LMRX_GetLumoraBeams(uint32_t id, float* angles);
// Sector 0 (whole fan), 1 (left), 2 (centre) or 3 (right).
LMR_EXPORT uint32_t LMRX_ConfigureTransducerSector(uint32_t id, uint32_t sector);
// gates: 256 pairs of 16-bit words (start sample, end sample), one per beam;
// only the pairs of the beams in use are read. 0 for null gates.
LMR_EXPORT uint32_t LMRX_SetDigitisationGates(uint32_t id, const uint16_t* gates);
// One flag byte per receive channel (at most 126 are sent).
LMR_EXPORT uint32_t LMRX_SetInhibitChannels(uint32_t id, uint32_t count, const uint8_t* flags);

// ---- head queries and stored flags ----------------------------------------------

LMR_EXPORT uint32_t LMRX_GetLumoraAperture(uint32_t id);
LMR_EXPORT double LMRX_GetRxIES(uint32_t id);
LMR_EXPORT uint32_t LMRX_GetRxNumChans(uint32_t id);
// 16-bit result: the level stored.
LMR_EXPORT uint32_t LMRX_SetTXSourceLevel(uint32_t id, int32_t level);
// The applied transmit source level (16-bit, signed); 1 with no sonar.
LMR_EXPORT uint32_t LMRX_GetTXSourceLevel(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetHigherFrameRateinLFMode(uint32_t id, uint32_t flag);
// Production mode only.
LMR_EXPORT uint32_t LMRX_SetFixedDecimation(uint32_t id, uint32_t value);
// 8-bit results: the value stored.
LMR_EXPORT uint32_t LMRX_R165SetForceRetry(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_R165SetExternalTTLFlag(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_R165SetSectorBitmask(uint32_t id, uint32_t mask);
LMR_EXPORT uint32_t LMRX_R165SetSimultaneourFlag(uint32_t id, uint32_t flag);
// Serial-link sonars only (0 for the others, which are left unchanged).
LMR_EXPORT uint32_t LMRX_R140EnableH264(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetNoiseReduction(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetBeamFormerMode(uint32_t id, uint32_t flag);

// ---- sonar-specific commands -------------------------------------------------------

LMR_EXPORT uint32_t LMRX_BroadCastFlashLed(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetDABoardPowerOff(uint32_t id);
LMR_EXPORT uint32_t LMRX_SendGPIOReadCommand(uint32_t id);
LMR_EXPORT uint32_t LMRX_SendGPOWriteCommand(uint32_t id, uint32_t a, uint32_t kind, uint32_t b);
LMR_EXPORT uint32_t LMRX_SendTxDriveGPICommand(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_SendSACPhaseFilterCoefficients(uint32_t id, uint32_t value);
// Production mode only.
LMR_EXPORT uint32_t LMRX_ProgramVelocimeterCoeffs(uint32_t id, uint32_t a, uint32_t b);
// Production mode only; blocks for a second, then 4096.
LMR_EXPORT uint32_t LMRX_SetFixedFWGain(uint32_t id, uint32_t gain);

// ---- serial rates, VDSL and the main port -------------------------------------------

// Port 0 or 1. Port 0 also sends the network configuration.
LMR_EXPORT uint32_t LMRX_SetSerialRS232BaudRate(uint32_t id, uint32_t port, uint32_t baud);
LMR_EXPORT uint32_t LMRX_SetNetworkRS232BaudRate(uint32_t id, uint32_t baud);
// Settings 0..3; larger values are refused. 16-bit result.
LMR_EXPORT uint32_t LMRX_SetVDSLSetting(uint32_t id, uint32_t setting);
LMR_EXPORT uint32_t LMRX_GetVDSLSetting(uint32_t id);
// 8-bit result: 1 when the port is configured (or only stored), 0 when it
// failed to open. A serial-sonar placeholder id finds its sonar by port name.
LMR_EXPORT uint32_t LMRX_ConfigureMainPort(uint32_t id, uint32_t a, uint32_t b, uint32_t c, const char* portName);
