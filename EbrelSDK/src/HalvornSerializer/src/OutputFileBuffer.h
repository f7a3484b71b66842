#pragma once
// A large write buffer over one file descriptor. The file is created
// exclusively, so an existing file is never truncated. Failures of write(2)
// surface as a failed sputn/pubsync, which the archive turns into its
// output-stream error. After a failure the file is cut back to the end of
// the last whole record on disk, so records written once space returns
// follow whole records instead of a torn one.

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace VQF {

class OutputFileBuffer : public std::streambuf {
public:
    // Opens path with O_CREAT|O_EXCL. False when it exists or cannot be made.
    bool openExclusive(const std::string& path);
    ~OutputFileBuffer() override;

    bool isOpen() const { return m_fd >= 0; }
    // Bytes handed to the buffer so far, written or still buffered.
    uint64_t position() const { return m_written + static_cast<uint64_t>(pptr() - pbase()); }
    // Writes the buffer out; false when the file refused some of it.
    bool flushToFile();
    // Flushes and closes; false when any of it failed.
    bool close();
    // The writer has handed over one whole record: its end is a safe place
    // to cut the file back to.
    void markRecordEnd();

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool writeAll(const char* p, size_t n);
    void noteWholeRecordsOnDisk();
    // Drops what is buffered and cuts the file back to its last whole record.
    void rollBack();

    int m_fd = -1;
    uint64_t m_written = 0;
    uint64_t m_wholeOnDisk = 0;             // end of the last whole record in the file
    std::vector<uint64_t> m_pendingEnds;    // ends of whole records not yet all on disk
    std::vector<char> m_buffer;
};

} // namespace VQF
