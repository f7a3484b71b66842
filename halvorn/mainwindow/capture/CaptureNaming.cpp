/*
 * Builds a timestamped capture path and looks for a free variant of a path; it creates no file.
 */
#include "mainwindow/capture/CaptureNaming.h"

#include <QFileInfo>

namespace capture {

QString generatedCapturePath(const QString& folder, const QString& stem, const QDateTime& when,
                             const QString& extension)
{
    return folder + QStringLiteral("/%1_%2.%3").arg(stem, when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")), extension);
}

QString freeCapturePath(const QString& path)
{
    const QFileInfo first(path);
    QString candidate = path;
    // The number goes before the first dot of the name, so a.b.png becomes a(1).b.png. Each try
    // starts from the first path, so numbers do not pile up.
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = first.absolutePath() + "/" + first.baseName() + QStringLiteral("(%1).").arg(n) + first.completeSuffix();
    return candidate;
}

} // namespace capture
