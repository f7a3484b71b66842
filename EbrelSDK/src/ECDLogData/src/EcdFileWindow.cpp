/*
 * Serves byte ranges of the file from one buffer, going back to the disk only when the buffer does
 * not hold the whole range asked for.
 */
#include "EcdFileWindow.h"

#include <unistd.h>

#include <cerrno>

namespace ecd {

ByteReader EcdFileWindow::bytesAt(size_t position, size_t want)
{
    // Compared by subtraction so that no sum can overflow. With 1000 bytes buffered from 5000, a
    // request for 200 at 5900 finds 100 left and reads afresh.
    const bool held = position >= m_bufferStart && position - m_bufferStart <= m_buffer.size() &&
                      m_buffer.size() - (position - m_bufferStart) >= want;
    if (!held) {
        m_buffer.resize(want);
        size_t got = 0;
        while (got < want) {
            const ssize_t n = ::pread(m_fd, m_buffer.data() + got, want - got, off_t(position + got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;   // the file ends here now, or cannot be read: what was read is all there is
            got += size_t(n);
        }
        m_buffer.resize(got);
        m_bufferStart = position;
    }
    const size_t offset = position - m_bufferStart;
    const size_t available = m_buffer.size() - offset;
    return ByteReader(m_buffer.data() + offset, available < want ? available : want);
}

} // namespace ecd
