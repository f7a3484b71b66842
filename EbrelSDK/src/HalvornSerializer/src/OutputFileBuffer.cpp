/*
 * Bytes come in through xsputn and overflow, collect in a 1 MiB put area and leave through
 * writeAll or writeBufferedThen. Both advance m_written, and position() adds the buffered count to
 * it, so a record end marked while its bytes are still in memory is already an absolute file
 * offset. After a successful write noteWholeRecordsOnDisk settles the marked ends it covers; after
 * a failed one rollBack counts the rest as lost and empties the buffer. Nothing here locks, so
 * calls must not overlap.
 */
#include "OutputFileBuffer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

namespace VQF {
namespace {
constexpr size_t kBufferBytes = 1 << 20;
// Handed-over bytes are sent to writeback in steps of this size.
constexpr uint64_t kWritebackStep = uint64_t(8) << 20;
}

bool OutputFileBuffer::openExclusive(const std::string& path)
{
    // A file still open is finished first and its result dropped. The resets come after the open,
    // so a failed open leaves the earlier tally and error readable.
    close();
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return false;
    m_written = 0;
    m_wholeOnDisk = 0;
    m_writebackFrom = 0;
    m_pendingEnds.clear();
    m_tally = Tally{};
    m_lastError = 0;
    m_failures = 0;
    m_buffer.resize(kBufferBytes);
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return true;
}

OutputFileBuffer::~OutputFileBuffer() { close(); }

bool OutputFileBuffer::writeAll(const char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(m_fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so it is recorded as EIO; going round again
        // could loop for ever.
        if (w <= 0) {
            m_lastError = w < 0 ? errno : EIO;
            ++m_failures;
            rollBack();
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        m_written += static_cast<uint64_t>(w);
    }
    return true;
}

bool OutputFileBuffer::writeBufferedThen(const char* p, size_t n)
{
    size_t pending = static_cast<size_t>(pptr() - pbase());
    const char* head = pbase();
    while (pending > 0) {
        iovec parts[2] = {{const_cast<char*>(head), pending}, {const_cast<char*>(p), n}};
        ssize_t w = ::writev(m_fd, parts, 2);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            m_lastError = w < 0 ? errno : EIO;
            ++m_failures;
            rollBack();
            return false;
        }
        m_written += static_cast<uint64_t>(w);
        size_t done = static_cast<size_t>(w);
        // A short write can end in either part. With 100 bytes pending and 1000 from p, a return
        // of 60 leaves 40 pending for another round; a return of 300 clears the buffer, moves p on
        // by 200 and leaves 800 for writeAll.
        if (done < pending) {
            head += done;
            pending -= done;
            continue;
        }
        done -= pending;
        pending = 0;
        p += done;
        n -= done;
    }
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    if (!writeAll(p, n))
        return false;
    noteWholeRecordsOnDisk();
    startWriteback();
    return true;
}

void OutputFileBuffer::startWriteback()
{
    if (m_written - m_writebackFrom < kWritebackStep)
        return;
    // Only a hint: where the file system cannot, the close or the caller's sync writes it all.
    (void)::sync_file_range(m_fd, off_t(m_writebackFrom), off_t(m_written - m_writebackFrom), SYNC_FILE_RANGE_WRITE);
    m_writebackFrom = m_written;
}

bool OutputFileBuffer::flushToFile()
{
    if (m_fd < 0)
        return false;
    size_t pending = static_cast<size_t>(pptr() - pbase());
    bool ok = writeAll(pbase(), pending);
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    if (ok) {
        noteWholeRecordsOnDisk();
        startWriteback();
    }
    return ok;
}

// Call this straight after the record's last byte, before anything else is put in the buffer. A
// kind out of range is tallied as kind 0.
void OutputFileBuffer::markRecordEnd(unsigned kind)
{
    m_pendingEnds.push_back(PendingEnd{position(), kind < kKinds ? kind : 0});
}

void OutputFileBuffer::markCutPoint() { m_pendingEnds.push_back(PendingEnd{position(), kKinds}); }

bool OutputFileBuffer::lastFailureWasNoRoom() const { return m_lastError == ENOSPC || m_lastError == EDQUOT; }

void OutputFileBuffer::noteWholeRecordsOnDisk()
{
    size_t onDisk = 0;
    // Ends are marked in rising order, so the settled ones form a prefix. With ends 100, 250 and
    // 400 and m_written 300, two are settled and m_wholeOnDisk becomes 250.
    while (onDisk < m_pendingEnds.size() && m_pendingEnds[onDisk].end <= m_written) {
        const PendingEnd& end = m_pendingEnds[onDisk++];
        m_wholeOnDisk = end.end;
        if (end.kind < kKinds)
            ++m_tally.whole[end.kind];
    }
    m_pendingEnds.erase(m_pendingEnds.begin(), m_pendingEnds.begin() + std::ptrdiff_t(onDisk));
}

void OutputFileBuffer::rollBack()
{
    // Records that got out whole before the failure are credited first; only then are the
    // remaining ends the lost ones and m_wholeOnDisk the length to cut to.
    noteWholeRecordsOnDisk();
    auto& lost = lastFailureWasNoRoom() ? m_tally.noRoom : m_tally.failed;
    for (const PendingEnd& end : m_pendingEnds)
        if (end.kind < kKinds)
            ++lost[end.kind];
    m_pendingEnds.clear();
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    // Cutting back frees the torn record's blocks as well; a file that cannot
    // be cut keeps its length, and the reader stops at the torn record.
    if (::ftruncate(m_fd, off_t(m_wholeOnDisk)) == 0 && ::lseek(m_fd, off_t(m_wholeOnDisk), SEEK_SET) >= 0)
        m_written = m_wholeOnDisk;
    // m_writebackFrom must not pass m_written, or the unsigned difference in startWriteback would
    // wrap to a huge length.
    if (m_writebackFrom > m_written)
        m_writebackFrom = m_written;
}

bool OutputFileBuffer::close()
{
    if (m_fd < 0)
        return true;
    bool ok = flushToFile();
    // The descriptor is closed even when the flush failed; either failure makes the result false.
    ok = (::close(m_fd) == 0) && ok;
    m_fd = -1;
    setp(nullptr, nullptr);
    return ok;
}

OutputFileBuffer::int_type OutputFileBuffer::overflow(int_type ch)
{
    if (!flushToFile())
        return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

std::streamsize OutputFileBuffer::xsputn(const char* s, std::streamsize n)
{
    if (m_fd < 0)
        return 0;
    size_t size = static_cast<size_t>(n);
    size_t room = static_cast<size_t>(epptr() - pptr());
    if (size <= room) {
        std::memcpy(pptr(), s, size);
        pbump(static_cast<int>(size));
        return n;
    }
    // Large writes go straight to the file, behind what is buffered.
    if (size >= m_buffer.size() / 2)
        return writeBufferedThen(s, size) ? n : 0;
    // From here size is below half the buffer, so it is sure to fit once the flush has emptied it.
    if (!flushToFile())
        return 0;
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(size));
    return n;
}

int OutputFileBuffer::sync() { return flushToFile() ? 0 : -1; }

} // namespace VQF
