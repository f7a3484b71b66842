#pragma once
// A large write buffer over one file descriptor. The file is created
// exclusively, so an existing file is never truncated. Failures of write(2)
// surface as a failed sputn/pubsync, which the archive turns into its
// output-stream error. After a failure the file is cut back to the end of
// the last whole record on disk, so records written once space returns
// follow whole records instead of a torn one.
//
// A large block goes to the file in the same system call as the bytes
// buffered before it, straight from the caller's memory. Every few MiB the
// file system is asked to start writing back what has been handed over, so
// the disk works while records are still coming instead of all at the close.
//
// It tallies the records it was handed by kind: those whole in the file, and
// those a failure cut away again, apart for a full disk and any other cause.

#include <array>
#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace VQF {

class OutputFileBuffer : public std::streambuf {
public:
    static constexpr unsigned kKinds = 8;
    struct Tally {
        std::array<uint64_t, kKinds> whole{};    // in the file, every byte written
        std::array<uint64_t, kKinds> noRoom{};   // cut away: the file system had no room
        std::array<uint64_t, kKinds> failed{};   // cut away for another failure
    };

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
    // The writer has handed over one whole record of this kind (below
    // kKinds): its end is a safe place to cut the file back to.
    void markRecordEnd(unsigned kind);
    // A safe place to cut back to that ends no record (the file's start).
    void markCutPoint();
    const Tally& tally() const { return m_tally; }
    // errno of the last write the file refused; 0 before any.
    int lastError() const { return m_lastError; }
    // Writes the file refused so far.
    uint64_t failures() const { return m_failures; }
    // ENOSPC or EDQUOT: the last failure was the file system's want of room.
    bool lastFailureWasNoRoom() const;

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool writeAll(const char* p, size_t n);
    // The buffered bytes and then n bytes from p, in one go where the file takes them.
    bool writeBufferedThen(const char* p, size_t n);
    void startWriteback();
    void noteWholeRecordsOnDisk();
    // Drops what is buffered and cuts the file back to its last whole record.
    void rollBack();

    int m_fd = -1;
    uint64_t m_written = 0;
    uint64_t m_wholeOnDisk = 0;             // end of the last whole record in the file
    uint64_t m_writebackFrom = 0;           // first byte not yet sent to writeback
    struct PendingEnd {
        uint64_t end;
        unsigned kind;   // kKinds for a cut point that ends no record
    };
    std::vector<PendingEnd> m_pendingEnds;   // ends of whole records not yet all on disk
    Tally m_tally;
    int m_lastError = 0;
    uint64_t m_failures = 0;
    std::vector<char> m_buffer;
};

} // namespace VQF
