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
LMR_EXPORT uint32_t LMRX_SetSaturationFilter(uint32_t id, uint32_t flag, uint32_t level, uint32_t attenuation);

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

// ---- ping configuration ------------------------------------------------------
// Setters store into the sonar's ping configuration; the next
// LMRX_SendLumoraPingConfig sends it.

LMR_EXPORT uint32_t LMRX_SendLumoraPingConfig(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetPingToDefaults(uint32_t id);
LMR_EXPORT uint32_t LMRX_AutoPingConfig(uint32_t id, float range, int32_t gain, float speedOfSound);
LMR_EXPORT uint32_t LMRX_AutoPingConfig2(uint32_t id, float range, int32_t softGain, float speedOfSound);
LMR_EXPORT uint32_t LMRX_AutoTXLength(uint32_t id, float range);
LMR_EXPORT uint32_t LMRX_AutoTXLengthDisable(uint32_t id, uint32_t flag);   // 8-bit
LMR_EXPORT uint32_t LMRX_SetTXLength(uint32_t id, uint32_t length);          // 0 when the transmit is off
LMR_EXPORT uint32_t LMRX_GetTXLength(uint32_t id);                           // 16-bit
// 1 when taken; 0 when the head or its firmware has no high range resolution.
LMR_EXPORT uint32_t LMRX_AutoHighRangeResolution(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_ConfigureAutoRangeFrequency(uint32_t id, int32_t mode, int32_t value, double threshold);
LMR_EXPORT bool LMRX_ConfigureChirpMode(uint32_t id, uint32_t mode);
LMR_EXPORT uint32_t LMRX_GetActiveChirpMode(uint32_t id);                    // 8-bit
LMR_EXPORT uint32_t LMRX_SetStartRange(uint32_t id, uint32_t lines);
LMR_EXPORT uint32_t LMRX_GetStartRange(uint32_t id);                         // 16-bit
LMR_EXPORT uint32_t LMRX_SetEndRange(uint32_t id, uint32_t lines);           // the end range stored, 16-bit
LMR_EXPORT uint32_t LMRX_GetEndRange(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetRangeCompression(uint32_t id, uint32_t level, uint32_t flag);
LMR_EXPORT uint32_t LMRX_GetRangeCompression(uint32_t id, uint16_t* level, uint16_t* flag);
LMR_EXPORT uint32_t LMRX_GetRequestedCompressionFactor(uint32_t id);         // 16-bit; 1 without a sonar
LMR_EXPORT uint32_t LMRX_SetInterPingPeriod(uint32_t id, uint32_t microseconds);
LMR_EXPORT uint32_t LMRX_GetInterPingPeriod(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetPingMode(uint32_t id, uint32_t mode);
LMR_EXPORT uint32_t LMRX_GetPingMode(uint32_t id);                           // 16-bit
// Returns the previous run mode word with bits 0-1 cleared (16-bit).
LMR_EXPORT uint32_t LMRX_SetRunMode(uint32_t id, uint32_t flag, uint32_t mode);
LMR_EXPORT uint32_t LMRX_SetRunModeBits(uint32_t id, uint32_t andMask, uint32_t orBits);
LMR_EXPORT uint32_t LMRX_GetRunMode(uint32_t id, uint16_t* flag, uint16_t* mode);
LMR_EXPORT uint32_t LMRX_SetTxMark(uint32_t id, uint32_t mark);
LMR_EXPORT uint32_t LMRX_SetTXAngle(uint32_t id, uint32_t angle);
LMR_EXPORT uint32_t LMRX_SetRXAddress1(uint32_t id, uint32_t address);
LMR_EXPORT uint32_t LMRX_SetRXAddress2(uint32_t id, uint32_t address);
LMR_EXPORT uint32_t LMRX_SetTXAddress1(uint32_t id, uint32_t address);
LMR_EXPORT uint32_t LMRX_SetTXAddress2(uint32_t id, uint32_t address);
LMR_EXPORT uint32_t LMRX_GetRXAddress1(uint32_t id);
LMR_EXPORT uint32_t LMRX_GetRXAddress2(uint32_t id);
LMR_EXPORT uint32_t LMRX_GetTXAddress1(uint32_t id);
LMR_EXPORT uint32_t LMRX_GetTXAddress2(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetMultiBeamTransmitOverride(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_GetMultiBeamTransmitOverride(uint32_t id);          // 8-bit
LMR_EXPORT uint32_t LMRX_SetChannelSample(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_SetRLEThreshold(uint32_t id, uint32_t type);
LMR_EXPORT uint32_t LMRX_SetShadeBank(uint32_t id, uint32_t bank);
LMR_EXPORT uint32_t LMRX_SetSpeedOfSound(uint32_t id, uint32_t tenths);
LMR_EXPORT uint32_t LMRX_GetSpeedOfSound(uint32_t id, uint16_t* value, uint16_t* lower, uint16_t* upper);
LMR_EXPORT uint32_t LMRX_SetAutoGain(uint32_t id, uint32_t flag, uint32_t level);
LMR_EXPORT uint32_t LMRX_SetExtModeDataType(uint32_t id, uint32_t type);
LMR_EXPORT uint32_t LMRX_SetExtModeFocusMode(uint32_t id, uint32_t mode);
// The extended-mode flag setters return the previous word with their bits cleared (16-bit).
LMR_EXPORT uint32_t LMRX_SetExtModeDataSize(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetExtModeEnableSnippetData(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetExtModeInhibitPhaseDigitisation(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetExtModeVelDataEnable(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetExtModeOutOfWaterOverride(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetExtModeVelDataEnableOnce(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetExtModeInhibitChannels(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetExtModeScopeEnable(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetExtModeTDBFlag(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetExtModeSimCQIFlag(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetExtModeSimADCFlag(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_SetSoftGain(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_GetSoftGain(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetSoftwareGainRamp(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_GetSoftwareGainRamp(uint32_t id);                   // 8-bit
LMR_EXPORT uint32_t LMRX_SetPowerManagement(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_GetPowerManagement(uint32_t id);                    // 8-bit
LMR_EXPORT uint32_t LMRX_SetAuxPower(uint32_t id, uint32_t flag);
LMR_EXPORT uint32_t LMRX_GetAuxPower(uint32_t id, uint8_t* flag);            // 8-bit
LMR_EXPORT uint32_t LMRX_SetVelocimeterMode(uint32_t id, uint32_t first, uint32_t second);
LMR_EXPORT uint32_t LMRX_SetVelocimeterGain(uint32_t id, uint32_t gain);
LMR_EXPORT uint32_t LMRX_SetVelocimeterTXLength(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_SetVelocimeterTXMark(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_SetVelocimeterTXPeriod(uint32_t id, uint32_t value);

// ---- gains ------------------------------------------------------------------

// Result: the new main gain word (16-bit).
LMR_EXPORT uint32_t LMRX_SetMainGain(uint32_t id, uint32_t gain, uint32_t gainRange);
// Always 0; fills the gain value (bits 0-11) and range (0..3) when given.
LMR_EXPORT uint32_t LMRX_GetMainGain(uint32_t id, uint16_t* gain, uint16_t* gainRange);
// Gain units 80..665 (80 is gain value 1000; larger units count as 665).
LMR_EXPORT uint32_t LMRX_SetMainGainUnits(uint32_t id, uint32_t units);
LMR_EXPORT uint32_t LMRX_GetMainGainUnits(uint32_t id);
LMR_EXPORT uint32_t LMRX_SetMainGainPerCent(uint32_t id, uint32_t percent);   // 16-bit percent
LMR_EXPORT uint32_t LMRX_GetMainGainPerCent(uint32_t id);
// Current heads only (0 for the others). 8-bit result.
LMR_EXPORT uint32_t LMRX_SetPercentGain(uint32_t id, uint32_t percent);
LMR_EXPORT uint32_t LMRX_GetPercentGain(uint32_t id, uint16_t* percent);
LMR_EXPORT uint32_t LMRX_SetAbsorbGain(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_GetAbsorbGain(uint32_t id);   // 16-bit
LMR_EXPORT uint32_t LMRX_SetSpreadGain(uint32_t id, uint32_t value);
LMR_EXPORT uint32_t LMRX_GetSpreadGain(uint32_t id);   // 16-bit
// Ten rows of four doubles (boost 1, 2, 3 and clamp): 320 bytes.
LMR_EXPORT uint32_t LMRX_SetGainBoostParams(uint32_t id, const uint8_t* rows);
// Always 0; each pointer may be null.
LMR_EXPORT uint32_t LMRX_GetGainBoostParams(uint32_t id, double* boost1, double* boost2, double* boost3);
LMR_EXPORT uint32_t LMRX_GetGainClamp(uint32_t id, double* clamp);
// The boost a row would give at a range and percent; the row keeps the
// three boosts. Each out pointer may be null.
LMR_EXPORT uint32_t LMRX_PreviewGainBoost(uint32_t id, int32_t row, double boost1, double boost2, double boost3,
                                          float range, double percent, double* gain, double* ceiling);
// Copies the 256-byte gain-rescale curve. 8-bit result.
LMR_EXPORT uint32_t LMRX_GetBMGRescaleCurve(uint32_t id, uint8_t* curve);

// ---- acoustic zoom -------------------------------------------------------------

// 1 when the request was stored (it changed, or its force byte was set).
LMR_EXPORT uint32_t LMRX_SetAcousticZoomConfig(uint32_t id, LmrAcousticZoomConfig config);
LMR_EXPORT uint32_t LMRX_GetAcousticZoomConfig(uint32_t id, LmrAcousticZoomConfig* config);

// ---- model name and H.264 images ---------------------------------------------

LMR_EXPORT uint32_t LMRX_GetDeviceName(uint32_t id, char* buffer, int32_t length);
// *image null: the picture lands in a buffer the library owns (valid until
// the sonar's next decode) and width and height are set to the picture.
// Otherwise *image is the caller's buffer of *height rows of *width bytes and
// both are cut to the picture. 8-bit result.
LMR_EXPORT uint32_t LMRX_DecodeH264Image(uint32_t id, uint8_t* data, uint32_t length, uint8_t** image,
                                         int32_t* width, int32_t* height);
// *length holds the capacity of output on entry and the access unit's size
// on return; 0 when it did not fit. 8-bit result.
LMR_EXPORT uint32_t LMRX_EncodeH264Image(uint32_t id, const uint8_t* image, uint32_t* length, uint8_t* output,
                                         const int32_t* rows, const int32_t* width);
#include "LumoraComms/LmrSectorSettingsExports.h"
#include "LumoraComms/SerialExports.h"
