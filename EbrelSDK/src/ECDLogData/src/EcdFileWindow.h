#pragma once
// Reads an .ecd file record by record through pread into a buffer of its own,
// never through a mapping: a file cut short while it is replayed then ends in
// a short read, which the record readers refuse like any damaged record,
// instead of a bus error on a page that no longer exists.
//
// One window per thread; the file descriptor may be shared.

#include "ECDLogDataTypes/ByteArchive.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace ecd {

class EcdFileWindow {
public:
    // `size`: the file's length when it was opened; nothing past it is read.
    EcdFileWindow(int fd, size_t size) : m_fd(fd), m_size(size) {}

    // Runs read(ByteReader&) on the bytes from `position` and returns how many
    // it used. A record is read from a window of the file; when reading fails
    // before the window covers the rest of the file (or the largest record
    // there can be), the window grows and the record is read again, so `read`
    // must only act once it has everything. The last failure is rethrown.
    template <class Read>
    size_t readAt(size_t position, Read&& read)
    {
        if (position > m_size)
            throw TruncatedRecord();
        const size_t rest = m_size - position;
        for (size_t want = kFirstWindow;; want *= 4) {
            if (want > rest)
                want = rest;
            ByteReader in = bytesAt(position, want);
            const bool last = want == rest || want >= kLargestWindow || in.remaining() < want;
            try {
                read(in);
                return in.position();
            } catch (const std::exception&) {
                if (last)
                    throw;
            }
        }
    }

private:
    static constexpr size_t kFirstWindow = size_t(1) << 20;
    // Two images of the largest stored size and their fields.
    static constexpr size_t kLargestWindow = (size_t(1) << 29) + (size_t(1) << 20);

    // Up to `want` bytes from `position`, fewer when the file has become shorter.
    ByteReader bytesAt(size_t position, size_t want);

    int m_fd;
    size_t m_size;
    std::vector<uint8_t> m_buffer;
    size_t m_bufferStart = 0;
};

} // namespace ecd
