#pragma once
// Public face of LumoraComms, the imaging-sonar library.
//
// Per-sonar functions take the 16-bit sonar id first (in a 32-bit argument).
// An unknown non-zero id creates the sonar object; id 0 gives no sonar and
// the function then does nothing and returns 0. Results narrower than 32
// bits (noted per function) are meaningful only in their low bits.

#include "LumoraComms/LmrTypes.h"

#include <cstdint>

// ---- library-wide functions ----------------------------------------------

LMR_EXPORT uint32_t LMR_StartLumoraNetworkWithResult(uint32_t sonarId);
LMR_EXPORT uint32_t LMR_StopLumoraNetwork();
LMR_EXPORT int32_t LMR_SetLumoraSoftwareMode(const char* name);
LMR_EXPORT uint32_t LMR_SetHandlerFunction(LmrHandlerFunction handler);
LMR_EXPORT LmrProgressFunction LMR_SetProgressFunction(LmrProgressFunction callback);
LMR_EXPORT LmrRollSyncFunction LMR_SetRollSyncFunction(LmrRollSyncFunction callback);
LMR_EXPORT LmrSectorAngleSyncFunction LMR_SetSectorAngleSyncFunction(LmrSectorAngleSyncFunction callback);
LMR_EXPORT LmrTimeSyncFunction LMR_SetTimeSyncFunction(LmrTimeSyncFunction callback);
LMR_EXPORT uint8_t LMR_SetActiveRollCorrection(uint8_t flag);
LMR_EXPORT void LMR_SetSurveyNetworkMode(const char* address, uint32_t value1, uint32_t value2, uint32_t value3);
LMR_EXPORT void LMR_ResetInternalCounters();
LMR_EXPORT uint8_t LMR_GetDLLLinkVersionNumber();
// The buffer must hold length + 1 bytes.
LMR_EXPORT uint32_t LMR_GetVNumString(char* buffer, uint32_t length);
LMR_EXPORT uint32_t LMR_GetVNumStringLen();
LMR_EXPORT void LMR_GetVString(char* buffer, uint32_t length);
LMR_EXPORT uint32_t LMR_GetVStringLen();
LMR_EXPORT uint32_t LMR_FindMatchingPcAdaptor(uint32_t value1, uint32_t value2, uint32_t value3, uint32_t value4);

// ---- sonar list ------------------------------------------------------------

// The array, when given, must hold one entry per sonar. 16-bit count.
LMR_EXPORT uint32_t LMRX_GetSonars(uint16_t* ids);
// 16-bit count of sonars removed; id 0 removes all.
LMR_EXPORT uint32_t LMRX_DeleteSonarID(uint32_t id);
LMR_EXPORT uint32_t LMRX_GetSonarLinkVersionNumber(uint32_t id);   // 8-bit

// ---- head and image settings -------------------------------------------------

// 0 when the type is unchanged (or no sonar), 1 when it changed.
LMR_EXPORT uint32_t LMRX_SetHeadType(uint32_t id, uint32_t type);
LMR_EXPORT uint32_t LMRX_GetLumoraFrequency(uint32_t id);
LMR_EXPORT uint32_t LMRX_GetLumoraModFrequency(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetLumoraQuillQuality(uint32_t id, uint32_t level);
LMR_EXPORT uint32_t LMRX_SetStartBeam(uint32_t id, uint32_t beam);
LMR_EXPORT uint32_t LMRX_SetEndBeam(uint32_t id, uint32_t beam);
LMR_EXPORT uint32_t LMRX_SetInhibitImageData(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_SetSaturationFilterOn(uint32_t id, uint32_t flag, uint32_t level, uint32_t attenuation);

// ---- network, serial and offline configuration, MDIO, addresses -----------

LMR_EXPORT uint32_t LMRX_SetNetworkConfigToDefaults(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetNetworkRetriggerVDSLRateAdaption(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetNetworkInhibitRecommendedRateAdaption(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetNetworkEnableAllRateAdaption(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetNetworkEnableRAMonitoring(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SendLumoraNetworkConfig(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetNetworkIFGs(uint32_t id, uint32_t gap1, uint32_t gap2);
LMR_EXPORT uint32_t LMRX_GetNetworkIFGs(uint32_t id, uint8_t* gap1, uint8_t* gap2);
LMR_EXPORT uint32_t LMRX_SetNetworkAdvertiseGigaBit(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_SetNetworkInterPacketGap(uint32_t id, uint32_t gap);
LMR_EXPORT uint32_t LMRX_GetNetworkInterPacketGap(uint32_t id);   // 16-bit
LMR_EXPORT uint32_t LMRX_SetNetworkRS232Routing(uint32_t id, uint32_t routing, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetSerialRS232TimeStamps(uint32_t id, uint32_t port, uint32_t flags);
LMR_EXPORT uint32_t LMRX_SetOfflineConfigVelConfig(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetOfflineConfigVGAPowerUp(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SendLumoraOfflineConfig(uint32_t id);
LMR_EXPORT uint32_t LMRX_MDIOInit(uint32_t id);
// The MDIO appends return 1 when the entry was appended, 0 when it does not fit.
LMR_EXPORT uint32_t LMRX_MDIOAddSwitchToEthernet(uint32_t id);
LMR_EXPORT uint32_t LMRX_MDIOAddSwitchToVDSL(uint32_t id);
LMR_EXPORT uint32_t LMRX_MDIOAddVDSLReg(uint32_t id, uint32_t value, uint32_t address);
LMR_EXPORT uint32_t LMRX_MDIOSend(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetAltSonarIPAddress(uint32_t id, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                              uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4);
LMR_EXPORT uint32_t LMRX_SetAltSonarIPAddressWithFlag(uint32_t id, uint32_t address, uint32_t mask, uint32_t wordA,
                                                      uint32_t wordB);
LMR_EXPORT uint32_t LMRX_GetAltSonarIPAddress(uint32_t id, uint8_t* a1, uint8_t* a2, uint8_t* a3, uint8_t* a4,
                                              uint8_t* m1, uint8_t* m2, uint8_t* m3, uint8_t* m4);
// 1 when the first three octets changed.
LMR_EXPORT uint32_t LMRX_UseAltSonarIPAddress(uint32_t id, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4,
                                              uint32_t m1, uint32_t m2, uint32_t m3, uint32_t m4);
LMR_EXPORT uint32_t LMRX_TxToAltIPAddress(uint32_t id, uint32_t flag);   // 8-bit
LMR_EXPORT uint32_t LMRX_UseHostIPAddress(uint32_t id, uint32_t address);
LMR_EXPORT uint32_t LMRX_SetSurveyNetworkEnable(uint32_t id, uint32_t mode);   // 16-bit

// ---- device commands --------------------------------------------------------

LMR_EXPORT uint32_t LMRX_SendLumoraStayAlive(uint32_t id);
LMR_EXPORT uint32_t LMRX_RebootSonar(uint32_t id);
LMR_EXPORT uint32_t LMRX_RebootIntoBootloader(uint32_t id);
LMR_EXPORT uint32_t LMRX_InhibitSonarReboot(uint32_t id);
LMR_EXPORT uint32_t LMRX_CommandPOST(uint32_t id);
LMR_EXPORT uint32_t LMRX_CommandProductionTest(uint32_t id, uint32_t flag, uint32_t a, uint32_t b);
LMR_EXPORT uint32_t LMRX_AbortProductionTest(uint32_t id);
LMR_EXPORT uint32_t LMRX_RequestTestResult(uint32_t id);
LMR_EXPORT uint32_t LMRX_RequestDiagnosticInfo(uint32_t id);
// 1 when the request was sent, 0 when its conditions held it back.
LMR_EXPORT uint32_t LMRX_RequestRetry(uint32_t id, uint32_t requestType, uint32_t firstLine, uint32_t count);
LMR_EXPORT uint32_t LMRX_SendResetMaxTempsCommand(uint32_t id);

// ---- flash ------------------------------------------------------------------

LMR_EXPORT uint32_t LMRX_ProgramSonarID(uint32_t id, uint32_t newId, uint32_t flag);
LMR_EXPORT uint32_t LMRX_ReadFlashInfoBlock(uint32_t id, uint32_t block);
LMR_EXPORT uint32_t LMRX_ReadFromFlash(uint32_t id, uint32_t address);
// data must hold 1024 bytes. 1 when the block was sent; 0 for a protected
// address, null data or no sonar.
LMR_EXPORT uint32_t LMRX_WriteToFlash(uint32_t id, uint32_t address, uint32_t verify, const uint8_t* data);
LMR_EXPORT uint32_t LMRX_AbortFPGAProgramming(uint32_t id);
