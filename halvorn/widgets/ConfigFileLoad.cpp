#include "widgets/ConfigFileLoad.h"

#include "application/threading/DiskAnswer.h"

#include <QFile>

namespace widgets {

void readConfigFile(QObject* receiver, const QString& path, qint64 limit,
                    std::function<void(const ConfigFileRead&)> then)
{
    app::diskwork::ask<ConfigFileRead>(
        receiver,
        [path, limit] {
            ConfigFileRead read;
            QFile file(path);
            read.size = file.size();
            read.opened = file.open(QIODevice::ReadOnly);
            if (read.opened)
                read.bytes = file.read(limit);
            return read;
        },
        std::move(then));
}

} // namespace widgets
