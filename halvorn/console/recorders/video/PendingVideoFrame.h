#pragma once
// The one camera frame a recorder holds until it writes it. Offered on the
// console thread, taken on the writing thread; the short lock of its own is
// never held while anything else is called.

#include "console/recorders/video/VideoFrameMessages.h"

#include <mutex>

namespace console {

class PendingVideoFrame {
public:
    // Keeps the frame (another reference to its pixels) unless one is pending.
    bool offer(const VideoFrameRecord& record)
    {
        if (record.image.empty())
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_pending)
            return false;
        copyHeader(m_frame.header, record.header);
        m_frame.cameraNode = record.cameraNode;
        m_frame.image = record.image;
        m_frame.last = record.last;
        m_pending = true;
        return true;
    }

    // The pending frame, which is then no longer pending.
    bool take(VideoFrameRecord& out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pending)
            return false;
        copyHeader(out.header, m_frame.header);
        out.cameraNode = m_frame.cameraNode;
        out.image = std::move(m_frame.image);
        out.last = m_frame.last;
        m_frame.image.release();
        m_pending = false;
        return true;
    }

private:
    std::mutex m_mutex;
    bool m_pending = false;
    VideoFrameRecord m_frame;
};

} // namespace console
