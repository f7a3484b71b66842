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

// ErrorDiskFull: the writer's file system ran out of room; the writer has
// closed its file and takes no more records.
enum ErrorType : int { ErrorUnsupportedData = 0, ErrorOpeningFile = 1, ErrorGeneral = 2, ErrorDiskFull = 3 };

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

// What a writer made of the records handed to it: every record offered is
// written whole or counted under one reason it was not.
struct VQF_API SWriterRecordCounts {
    uint64_t written = 0;         // whole in the data files
    uint64_t imagesWritten = 0;   // of those, target images
    uint64_t behind = 0;          // refused: no free buffer of their kind, or no file after a failed rotation
    uint64_t diskFull = 0;        // cut away or refused because the file system had no room
    uint64_t failed = 0;          // cut away or not saved for another write failure
};

struct VQF_API SInputFileListInfo {
    uint32_t totalRecords = 0;
    uint32_t progress = 0;
    uint32_t fileCount = 0;
    char fileNames[10][256] = {};
};

} // namespace VQF
