#pragma once
// Hub functions of LumoraComms. Each takes the 16-bit hub id first (in a
// 32-bit argument), except LMRHUB_GetHubs and LMRHUB_SetHandlerFunction. An
// unknown non-zero id creates a plain hub; id 0 gives no hub and the
// function then does nothing and returns 0. Functions marked production
// act only in software mode 3 ("Prod") and otherwise only return 1.

#include "LumoraComms/LmrTypes.h"

#include <cstdint>

// 16-bit count; the array, when given, must hold one entry per hub.
LMR_EXPORT uint32_t LMRHUB_GetHubs(uint16_t* ids);
// 16-bit count of hubs removed; id 0 removes all.
LMR_EXPORT uint32_t LMRHUB_DeleteDeviceID(uint32_t id);
// Hub handler types 100..103 and the device reports of hubs (modes 1, 3, 5).
LMR_EXPORT LmrHandlerFunction LMRHUB_SetHandlerFunction(LmrHandlerFunction handler);
LMR_EXPORT uint32_t LMRHUB_GetDeviceName(uint32_t id, char* buffer, int32_t length);
LMR_EXPORT uint32_t LMRHUB_GetHubLinkVersionNumber(uint32_t id);   // 8-bit
// 128 plain hub, 129 Halyard hub.
LMR_EXPORT uint32_t LMRHUB_SetHubType(uint32_t id, uint32_t kind);
// Stores the port's settings and sends them; 1 when sent (8-bit).
LMR_EXPORT uint32_t LMRHUB_ConfigPort(uint32_t id, uint32_t port, uint32_t baudIndex, uint32_t dataFormat,
                                      uint32_t settingA, uint32_t stopBits, uint32_t settingB);
// 1 when the hub acknowledged the command, 0 when it never did (after 50
// sends) or the port is above 7; more than 1022 bytes are not sent and give 1.
LMR_EXPORT uint32_t LMRHUB_SendSerialCommand(uint32_t id, uint32_t port, uint32_t count, const uint8_t* data);
LMR_EXPORT uint32_t LMRHUB_CommandLEDTest(uint32_t id, uint32_t pattern);
LMR_EXPORT uint32_t LMRHUB_SetSurveyNetworkEnable(uint32_t id, uint32_t mode);   // 16-bit
LMR_EXPORT uint32_t LMRHUB_SendHubStayAlive(uint32_t id);
LMR_EXPORT uint32_t LMRHUB_RebootHub(uint32_t id);
LMR_EXPORT uint32_t LMRHUB_RebootIntoBootloader(uint32_t id);
LMR_EXPORT uint32_t LMRHUB_InhibitDeviceReboot(uint32_t id);   // production
LMR_EXPORT uint32_t LMRHUB_RequestDiagnosticInfo(uint32_t id);
LMR_EXPORT uint32_t LMRHUB_RequestTestResult(uint32_t id);
LMR_EXPORT uint32_t LMRHUB_SendResetMaxTempsCommand(uint32_t id);
LMR_EXPORT uint32_t LMRHUB_CommandProductionTest(uint32_t id, uint32_t flag, uint32_t a, uint32_t b);   // production
LMR_EXPORT uint32_t LMRHUB_AbortProductionTest(uint32_t id);
// Request type 8 only; 1 for any other type.
LMR_EXPORT uint32_t LMRHUB_RequestRetry(uint32_t id, uint32_t requestType, uint32_t firstLine);
LMR_EXPORT uint32_t LMRHUB_SetAltDeviceIPAddress(uint32_t id, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                                 uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4);
LMR_EXPORT uint32_t LMRHUB_GetAltDeviceIPAddress(uint32_t id, uint8_t* a1, uint8_t* a2, uint8_t* a3, uint8_t* a4,
                                                 uint8_t* m1, uint8_t* m2, uint8_t* m3, uint8_t* m4);
// 1 when the address changed.
LMR_EXPORT uint32_t LMRHUB_UseAltDeviceIPAddress(uint32_t id, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                                 uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4);
LMR_EXPORT uint32_t LMRHUB_TxToAltIPAddress(uint32_t id, uint32_t flag);   // 8-bit
LMR_EXPORT uint32_t LMRHUB_ProgramDeviceID(uint32_t id, uint32_t newId);   // production
// Production; progress as handler type 34.
LMR_EXPORT uint32_t LMRHUB_ProgramFPGA(uint32_t id, const char* path, const char* blockName);
LMR_EXPORT uint32_t LMRHUB_AbortFPGAProgramming(uint32_t id);   // production
