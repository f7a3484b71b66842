#pragma once
// Firmware programming and beam-former modifier functions of LumoraComms.
// Each takes the sonar id first; without a sonar they return 0. Programming,
// checking and aborting act only in production mode (software mode 3).

#include "LumoraComms/LmrTypes.h"

#include <cstdint>

// Programs an image file into a named flash region ("MAIN", "BOOT",
// "BOOTHEADER" or "start,size" in hexadecimal); progress as handler type 34.
LMR_EXPORT uint32_t LMRX_ProgramFPGA(uint32_t id, const char* path, const char* blockName, uint32_t destination);
// useFiles non-zero: the next modifier calculations take their beam weights
// and channel factors from the two files. 1 when stored, 0 for no sonar.
LMR_EXPORT uint32_t LMRX_InitCalibrationValues(uint32_t id, int32_t useFiles, const char* beamWeightsFile,
                                               const char* channelFactorFile);
// 1 when the modifier flash sets were calculated, else 0.
LMR_EXPORT uint32_t LMRX_CalculateModifiers(uint32_t id);
LMR_EXPORT uint32_t LMRX_CheckModifiers(uint32_t id);
LMR_EXPORT uint32_t LMRX_ProgramModifiers(uint32_t id);
LMR_EXPORT uint32_t LMRX_AbortModifierProgramming(uint32_t id);
// 1 read; 2 file not opened; 4 format error or no set.
LMR_EXPORT uint32_t LMRX_ReadModifiersFromFile(uint32_t id, const char* path);
// 1 written; 2 file not opened; 3 write failed; 5 calculation failed.
LMR_EXPORT uint32_t LMRX_WriteModifiersToFile(uint32_t id, const char* path);
