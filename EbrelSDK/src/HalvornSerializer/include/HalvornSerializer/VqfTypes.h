#pragma once
// Status codes, error kinds and the reports of the log-set library.

#include "HalvornSerializer/VqfExport.h"

#include <cstdint>

namespace VQF {

enum Status : uint32_t {
    kOk = 0,
    kCreateFailed = 0x1000001,
    kWrongHandle = 0x1000002,
    kNoRecord = 0x1000003,
    kNotAccepted = 0x1000004,
    kNothingToOpen = 0x1000005,
    kNotYetAvailable = 0x1000006,
};

enum ErrorType : int { ErrorUnsupportedData = 0, ErrorOpeningFile = 1, ErrorGeneral = 2 };

// Kind of a queued record in the writer.
enum class RecordType : uint8_t { TargetImage = 1, V4Reply = 2, Video = 3, Status = 4 };

struct VQF_API SOutputFileInfo {
    char fileName[256] = {};
    uint32_t reportCount = 0;
    uint64_t fileSize = 0;
    uint64_t diskAvailable = 0;
    double diskAvailablePercent = 0.0;
    uint64_t remainingSeconds = 93600;
};

struct VQF_API SInputFileListInfo {
    uint32_t totalRecords = 0;
    uint32_t progress = 0;
    uint32_t fileCount = 0;
    char fileNames[10][256] = {};
};

} // namespace VQF
