#pragma once
// ffprobe reading an RTSP stream's first video stream, run in the background
// so that the test's event loop keeps feeding frames meanwhile.

#include <QProcess>
#include <QString>

namespace screencasttest {

struct StreamInfo {
    bool read = false;
    QString codec;
    int width = 0;
    int height = 0;
    QString errors;
};

class StreamProbe {
public:
    explicit StreamProbe(const QString& url);
    bool finished() const { return m_process.state() == QProcess::NotRunning; }
    StreamInfo result();
    // Ends a probe that waits too long.
    void kill() { m_process.kill(); m_process.waitForFinished(-1); }

private:
    QProcess m_process;
};

} // namespace screencasttest
