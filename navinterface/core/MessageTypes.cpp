/*
 * Translates numeric message and node codes into fixed display names. Both lookups hold no state
 * and answer an unknown code with an empty string rather than null. The pointers refer to static
 * text, so callers may keep them and must not free them.
 */
#include "core/MessageTypes.h"

namespace zephalnav {

namespace {
// The position in the list is the message code: mtNull is 0 and mtAlive is 4. Inserting or
// removing a name in the middle shifts every later one. A list longer than MessageTypeCount does
// not compile, while a shorter one leaves null pointers at its end.
const char* const Names[MessageTypeCount] = {
    "mtNull", "mtVersionData", "mtHeadData", "mtSpectData", "mtAlive", "mtPrgAck", "mtBBUserData", "mtTestData",
    "mtAuxData", "mtAdcData", "mtAdcReq", "mtRatData", "mtRatReq", "mtLanStatus", "mtSetTime", "mtTimeout",
    "mtReBoot", "mtPerformanceData", "mtHeadDataV4", "mtHeadCommand", "mtEraseSector", "mtProgBlock",
    "mtCopyBootBlk", "mtSendVersion", "mtSendBBUser", "mtSendData", "mtSendPerformanceData", "mtDopplerData",
    "mtDopplerParams", "mtAttitudeData", "mtAttitudeParams", "mtBathyParams", "mtBathyData", "mtHornletData",
    "mtHornletParams", "mtStreamData", "mtGenericData", "mtGUID_Data", "mtIPAQControlParams", "mtIPAQControlData",
    "mtFpgaTest", "mtFpgaErase", "mtFpgaProgram", "mtBathyInfo", "mtBathyProfile", "mtSendBathyProfileReq",
    "mtSendBathyProfile", "mtSendFpgaFlashStatus", "mtFpgaTestData", "mtFpgaFlashStatusData",
    "mtSendTransponderStatus", "mtTransponderStatusData", "mtQXNavData", "mtQXNavParams", "mtTransponderTxControl",
    "mtTransponderCfg", "mtSendFpgaVersion", "mtFpgaVersion", "mtScanHeader", "mtScanData", "mtGlobal",
    "mtFpgaDoCalibrate", "mtSendFpgaCalibrationData", "mtFpgaCalibrationData", "mtZeroFpgaCalibration",
    "mtWolvaneParams", "mtStopAlives", "mtResponderPing", "mtVideoControlCommand", "mtVideoControlData",
    "mtResetToDefaults", "mtChangeVersionData", "mtFpgaProgramUserCode", "mtTarvinMDT_Cmd", "mtTarvinMDT_Data",
    "mtPselo_Cmd", "mtPselo_Data", "mtQXNavMarlockHsData", "mtMurmel_Cmd", "mtMurmel_Data", "mtPipit_Cmd",
    "mtPipit_Data", "mtQXMarlockCmd", "mtVideoFrameIdx", "mtSetDateTime", "mtGetDateTime", "mtDateTime",
    "mtLumoraStatus", "mtQXNavDisplayData", "mtLinkSearch", "mtLinkSearchAck", "mtQXNavVParams", "mtLumoraData",
    "mtAcovexChangeBaud", "mtAndralData", "mtAndralCmd", "mtAndralCfg", "mtAndralMsgFlag", "mtLumoraZoomData",
    "mtSendHeadCode", "mtHeadCodeInfo", "mtHeadCodeData", "mtHeadCodeReqSector", "mtProgBlockCRC",
    "mtLumoraProgFpga", "mtRebootModem", "mtHC_BtnData", "mtHC_PTData"};
} // namespace

// Both bounds are checked because code is signed and a negative value would index before the
// table.
const char* messageTypeName(int code) { return code >= 0 && code < MessageTypeCount ? Names[code] : ""; }

// The parameter is one byte, so a wider value is reduced modulo 256 before the lookup: 260 arrives
// as 4 and yields Sonar.
const char* nodeKindName(uint8_t c)
{
    if (c >= 2 && c <= 9) return "Sonar";
    if (c >= 10 && c <= 19) return "Sidescan";
    // Parity tells the two apart: 20 is a master and 21 a slave.
    if (c >= 20 && c <= 39) return (c % 2 == 0) ? "Master Profiler" : "Slave  Profiler";
    if (c >= 40 && c <= 49) return "V3 Bathy";
    if (c >= 60 && c <= 65) return "Attitude";
    if (c >= 66 && c <= 69) return "Echosounder";
    if (c >= 86 && c <= 89) return "ResponderViaProxy";
    if (c >= 100 && c <= 103) return "Lumora";
    if (c >= 104 && c <= 109) return "Lumora Profiler";
    if (c >= 216 && c <= 218) return "Beaconet";
    if (c >= 232 && c <= 237) return "Generic";
    // Single codes, none of which falls in a range above, so the order of the tests does not
    // affect the result. A new range must keep clear of these cases, or it would hide them. Codes
    // in the gaps, such as 0, 52 or 249, reach the default.
    switch (c) {
    case 50: return "Mapstone";
    case 51: return "RXTEST";
    case 85: return "ComResponder";
    case 90: return "ZephalWayhold";
    case 211: return "ComMarkerInput";
    case 212: return "ComGenVehicle";
    case 213: return "ComGenVehCtrl";
    case 225: return "ComTMS";
    case 226: return "ComAltimeter";
    case 227: return "ComDepthGauge";
    case 228: return "ComSubCompass";
    case 229: return "ComBarometer";
    case 230: return "ComVLBV";
    case 238: return "ComSBGSub";
    case 239: return "ComSBGShip";
    case 240: return "Bootstap Head";
    case 241: return "ComVehicle";
    case 244: return "Globals";
    case 245: return "ComGPS";
    case 246: return "ComCompass";
    case 247: return "ComDuctwatch";
    case 248: return "ComAuxDevice";
    case 250: return "AifAux";
    case 251: return "Adc";
    case 252: return "Tidewell";
    case 253: return "Rat";
    case 254: return "Split AIF";
    case 255: return "AIF";
    default: return "";
    }
}

} // namespace zephalnav
