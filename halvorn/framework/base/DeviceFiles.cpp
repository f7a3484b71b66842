// The file operations of the device framework: digests, data-folder paths and
// copying a device's file into the data folder under a free name.
#include "framework/base/DeviceBase.h"

#include "application/project/AppProjects.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <random>

namespace gui {

namespace {

QString forwardSlashes(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

QString randomCharacters(int count)
{
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // Seeded once and then shared by later calls, so successive names continue one sequence.
    static std::mt19937 generator(std::random_device {}());
    // sizeof counts the terminating zero: 62 characters make 63, and the last valid index is 61.
    std::uniform_int_distribution<int> pick(0, int(sizeof(kAlphabet)) - 2);
    QString text;
    for (int i = 0; i < count; ++i)
        text.append(QLatin1Char(kAlphabet[pick(generator)]));
    return text;
}

} // namespace

// Gives the digest as lowercase hex, or an empty string when the file cannot be opened. Reading in
// blocks keeps large files out of memory.
QString DeviceBase::fileHash(const QString& path, int algorithm)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(static_cast<QCryptographicHash::Algorithm>(algorithm));
    while (!file.atEnd()) {
        const QByteArray block = file.read(10240);
        // A failed read gives an empty block while atEnd may stay false, so without this the loop
        // might not end.
        if (block.isEmpty())
            break;
        hash.addData(block);
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString DeviceBase::dataFilePath(const QString& path, const QString& folderName)
{
    const QString forward = forwardSlashes(path);
    const QString appFolder = QCoreApplication::applicationDirPath();
    if (!appFolder.isEmpty() && forward.contains(appFolder))
        return forward;
    // Just the file name survives: "D:\logs\a.dat" becomes "a.dat" inside the named data folder.
    return forwardSlashes(app::getDataLocation() + folderName + QStringLiteral("/") + QFileInfo(forward).fileName());
}

// Returning the target itself tells importFile that the same content is already there and no copy
// is needed.
QString DeviceBase::uniqueFileName(const QString& target, const QString& source)
{
    const QFileInfo targetInfo(target);
    const QFileInfo sourceInfo(source);
    const auto sha256 = static_cast<int>(QCryptographicHash::Sha256);
    // Sizes are compared first because that is cheap; both files are hashed only when they match.
    if (targetInfo.size() == sourceInfo.size()) {
        const QString targetHash = fileHash(target, sha256);
        // An empty hash means the target could not be read; without this test two unreadable files
        // would count as equal.
        if (!targetHash.isEmpty() && targetHash == fileHash(source, sha256))
            return target;
    }
    const QString folder = targetInfo.absolutePath();
    QString candidate;
    do {
        // The name is split at its first dot, so "scan.tar.gz" becomes "scan_", eight random
        // characters and ".tar.gz".
        candidate = folder + QStringLiteral("/") + targetInfo.baseName() + QStringLiteral("_") + randomCharacters(8) +
                    QStringLiteral(".") + targetInfo.completeSuffix();
    } while (QFileInfo::exists(candidate));
    return candidate;
}

QString DeviceBase::importFile(const QString& source, const QString& folderName)
{
    QString target = dataFilePath(source, folderName);
    if (target.isEmpty())
        return QString();
    // The file already lies where it belongs, so it is neither hashed nor copied.
    if (forwardSlashes(source) == target)
        return target;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return QString();
    if (QFileInfo::exists(target)) {
        const QString unique = uniqueFileName(target, source);
        if (unique == target)
            return target;
        target = unique;
    }
    // QFile::copy does not overwrite, so the target must be a free name by now. A failed copy
    // gives an empty string.
    return QFile::copy(source, target) ? target : QString();
}

} // namespace gui
