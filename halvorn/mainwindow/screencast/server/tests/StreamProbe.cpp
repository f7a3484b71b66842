#include "StreamProbe.h"

#include <QStringList>

namespace screencasttest {

StreamProbe::StreamProbe(const QString& url)
{
    // TCP interleaving keeps the whole exchange on the one listening socket;
    // the socket time-out ends a probe that never gets data.
    m_process.start(QStringLiteral("ffprobe"),
                    {"-v", "error", "-rtsp_transport", "tcp", "-timeout", "30000000", "-select_streams", "v:0",
                     "-show_entries", "stream=codec_name,width,height", "-of", "default=noprint_wrappers=1", url});
}

StreamInfo StreamProbe::result()
{
    m_process.waitForFinished(-1);
    StreamInfo info;
    info.errors = QString::fromUtf8(m_process.readAllStandardError());
    for (const QString& line : QString::fromUtf8(m_process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QString key = line.section('=', 0, 0);
        const QString value = line.section('=', 1).trimmed();
        if (key == "codec_name")
            info.codec = value;
        else if (key == "width")
            info.width = value.toInt();
        else if (key == "height")
            info.height = value.toInt();
    }
    info.read = m_process.exitCode() == 0 && !info.codec.isEmpty();
    return info;
}

} // namespace screencasttest
