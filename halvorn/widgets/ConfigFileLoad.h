#pragma once
// Reading a device's configuration file the user chose, shared by the
// settings panels that offer "Load Config". Called on the GUI thread; the file
// is read on the disk worker and the panel checks and applies what was read
// once it comes back.

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace widgets {

struct ConfigFileRead {
    qint64 size = 0;       // the file's size on the disk, 0 when there is none
    bool opened = false;
    QByteArray bytes;      // the first bytes, at most the limit asked for
};

// Reads at most `limit` bytes of the file (a panel asks one more than its
// block's size, so a longer file shows as one); `then` receives them on this
// thread while `receiver` lasts.
void readConfigFile(QObject* receiver, const QString& path, qint64 limit,
                    std::function<void(const ConfigFileRead&)> then);

} // namespace widgets
