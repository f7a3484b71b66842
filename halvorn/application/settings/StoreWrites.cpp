#include "application/settings/StoreWrites.h"

#include "application/threading/DiskWork.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace app::store {

namespace {

// The values handed over and not yet written, with the write that carries
// each (a later write of a key replaces the earlier's value). GUI thread only.
struct Pending {
    QVariant value;
    std::uint64_t write = 0;
};

std::map<QString, Pending>& pending()
{
    static std::map<QString, Pending> values;
    return values;
}

std::uint64_t g_lastWrite = 0;

// The same file by a name of its own: the settings store keeps one in-memory
// copy (and one lock) per absolute file name, and /proc/self/root/<path> is
// the same file by another name.
QString ownHandleOf(const QString& storeFile)
{
    const QString root = QStringLiteral("/proc/self/root");
    const QString absolute = QFileInfo(storeFile).absoluteFilePath();
    return QFileInfo(root).isDir() && absolute.startsWith(QLatin1Char('/')) ? root + absolute : storeFile;
}

// What is held here is the GUI thread's alone. An object that saves as it
// goes may be let go on a worker: that thread reads and writes the store
// itself (it keeps no GUI thread waiting).
bool onTheGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

void writeLater(Values values)
{
    if (!onTheGuiThread()) {
        writeStore(QSettings().fileName(), values);
        return;
    }
    const std::uint64_t write = ++g_lastWrite;
    auto keys = std::make_shared<std::vector<QString>>();
    for (const auto& [key, value] : values) {
        pending()[key] = Pending {value, write};
        keys->push_back(key);
    }
    diskwork::post([file = QSettings().fileName(), values = std::move(values)] { writeStore(file, values); },
                   [keys, write] {
                       for (const QString& key : *keys) {
                           const auto it = pending().find(key);
                           if (it != pending().end() && it->second.write == write)
                               pending().erase(it);
                       }
                   });
}

QVariant value(const QString& key, const QVariant& fallback)
{
    if (!onTheGuiThread())
        return QSettings().value(key, fallback);
    const auto it = pending().find(key);
    if (it != pending().end())
        return it->second.value.isValid() ? it->second.value : fallback;
    return QSettings().value(key, fallback);
}

bool contains(const QString& key)
{
    if (!onTheGuiThread())
        return QSettings().contains(key);
    const auto it = pending().find(key);
    if (it != pending().end())
        return it->second.value.isValid();
    return QSettings().contains(key);
}

void writeStore(const QString& storeFile, const Values& values)
{
    {
        QSettings settings(ownHandleOf(storeFile), QSettings::NativeFormat);
        writeValues(settings, values);
        settings.sync();
    }
    if (QFile::exists(storeFile))
        QFile::setPermissions(storeFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace app::store
