/*
 * Decides whether a folder may be deleted and, if so, deletes it with its content. The verdict
 * comes from checks on the text first and on the disk after, and the first one that fails names
 * the reason. Removal asks for the verdict itself, so callers need not, and logs a refusal.
 */
#include "application/settings/CacheFolder.h"

#include <logger/Log.h>

#include <QDir>
#include <QFileInfo>

namespace app {
namespace {

// The added slash makes whole names compare: "/home/me" holds "/home/me/x" but not "/home/me2".
// Both paths must be cleaned already.
bool holds(const QString& outer, const QString& inner)
{
    return inner == outer || inner.startsWith(outer.endsWith('/') ? outer : outer + '/');
}

const char* describe(CacheFolderVerdict verdict)
{
    switch (verdict) {
    case CacheFolderVerdict::removable: return "removable";
    case CacheFolderVerdict::empty: return "no folder named";
    case CacheFolderVerdict::relative: return "not an absolute path";
    case CacheFolderVerdict::dotSteps: return "path with . or .. steps";
    case CacheFolderVerdict::symbolicLink: return "a symbolic link";
    case CacheFolderVerdict::rootOrHome: return "the root, the home folder or a folder holding it";
    case CacheFolderVerdict::notAFolder: return "not a folder";
    }
    return "refused";
}

} // namespace

CacheFolderVerdict judgeCacheFolder(const QString& folder)
{
    if (folder.trimmed().isEmpty())
        return CacheFolderVerdict::empty;
    if (!QDir::isAbsolutePath(folder))
        return CacheFolderVerdict::relative;
    // Looks at the raw text, because cleanPath would resolve the steps and "/a/b/../c" would pass
    // as "/a/c".
    for (const QString& step : folder.split('/', Qt::SkipEmptyParts))
        if (step == "." || step == "..")
            return CacheFolderVerdict::dotSteps;

    // Without its trailing separators, so a link named "link/" is seen as the link.
    const QString clean = QDir::cleanPath(folder);
    const QFileInfo info(clean);
    if (info.isSymLink())
        return CacheFolderVerdict::symbolicLink;
    if (info.exists() && !info.isDir())
        return CacheFolderVerdict::notAFolder;

    // Compare real paths too, so a link further up cannot disguise the home folder.
    const QString real = info.exists() ? info.canonicalFilePath() : clean;
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString realHome = QFileInfo(home).canonicalFilePath();
    for (const QString& path : {clean, real}) {
        // canonicalFilePath gives an empty string for a path that has vanished meanwhile; that is
        // refused too.
        if (path == "/" || path.isEmpty())
            return CacheFolderVerdict::rootOrHome;
        // Home is the inner path here: with home "/home/me", "/home" is refused but
        // "/home/me/cache" is not.
        if (holds(path, home) || (!realHome.isEmpty() && holds(path, realHome)))
            return CacheFolderVerdict::rootOrHome;
    }
    return CacheFolderVerdict::removable;
}

bool removeCacheFolder(const QString& folder)
{
    const CacheFolderVerdict verdict = judgeCacheFolder(folder);
    if (verdict != CacheFolderVerdict::removable) {
        SYS_LOG(warning) << "Map tile cache not cleared: " << folder.toStdString() << " is " << describe(verdict);
        return false;
    }
    if (!QFileInfo::exists(QDir::cleanPath(folder)))
        return true;
    // removeRecursively deletes links it meets as links and does not descend into them.
    return QDir(QDir::cleanPath(folder)).removeRecursively();
}

} // namespace app
