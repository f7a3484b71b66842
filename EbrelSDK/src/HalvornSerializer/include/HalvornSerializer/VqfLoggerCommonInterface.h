#pragma once
// The exported functions of HalvornSerializer. There is at most one writer,
// one multi-file reader and one single-file reader in the process; a handle
// names the handler a create call made and is never reused. Every function
// returns a status code (VqfTypes.h); no exception leaves the library.

#include "HalvornSerializer/VqfExport.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"
#include "HalvornSerializer/VqfTypes.h"

#include <cstdint>
#include <functional>

namespace VQF {

using FileChangedCallback = std::function<void(unsigned int)>;
using FileListCallback = std::function<void(SInputFileListInfo)>;
using OutputFileCallback = std::function<void(const SOutputFileInfo*)>;
using ErrorCallback = std::function<void(ErrorType, const char*)>;

// Writer: the output-file and error callbacks run on the writer's thread
// and must not call back into the library. *currentFile points at the
// current data file's path for the writer's life.
VQF_API uint32_t CreateLogFileWriter(void** handle, const char* folder, OutputFileCallback onOutputFile,
                                     ErrorCallback onError, uint32_t maxFileSizeMiB, const char** currentFile);

// Multi-file reader over .dat files and .vqf sets. Callbacks must not call
// back into the library (the file-changed one runs inside GetRecord).
VQF_API uint32_t CreateLogFileReader(void** handle, const char** paths, uint32_t pathCount,
                                     FileChangedCallback onFileChanged, FileListCallback onFileList,
                                     ErrorCallback onError, bool loadInBackground);

VQF_API uint32_t CreateSingleFileLogReader(void** handle, const char* path);

// Destroys the handler the handle names and nulls the handle.
VQF_API uint32_t CloseLogFileHandler(void*& handle);

VQF_API uint32_t GetLogFilename(void*& writer, char* buffer, uint32_t bufferSize);
// Waits until every record logged before the call is written or dropped,
// then tells what became of all the writer was offered. Not from the
// writer's callbacks.
VQF_API uint32_t GetLogWriterCounts(void* writer, SWriterRecordCounts& counts);
VQF_API uint32_t GetFileStartPosition(void* reader, uint32_t fileIndex, uint32_t& position);
VQF_API uint32_t GetRecord(void* reader, uint32_t number, VqfRecord& record);
VQF_API uint32_t GetNextRecord(void* reader, VqfRecord& record);

VQF_API uint32_t LogLumoraData(void* writer, const GLogTargetImage& record);
VQF_API uint32_t LogLumoraStatus(void* writer, const LumoraSonarStatusMessage& record);
VQF_API uint32_t LogV4Data(void* writer, const GLogV4ReplyMessage& record);
VQF_API uint32_t LogVideoData(void* writer, const GLogCompressRecord& record);

} // namespace VQF
