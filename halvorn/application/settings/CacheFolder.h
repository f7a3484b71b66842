#pragma once
// Removing a cache folder that the user may have pointed anywhere. The folder
// is removed only when it is plainly a folder of its own: an absolute path
// without "." or ".." steps, not a symbolic link, and neither the root, the
// home folder nor a folder that holds the home folder. Links inside it are
// removed as links; what they point at is never touched.

#include <QString>

namespace app {

enum class CacheFolderVerdict {
    removable,
    empty,
    relative,
    dotSteps,
    symbolicLink,
    rootOrHome,
    notAFolder,
};

CacheFolderVerdict judgeCacheFolder(const QString& folder);

// True when the folder was removed with all its content, or did not exist.
bool removeCacheFolder(const QString& folder);

} // namespace app
