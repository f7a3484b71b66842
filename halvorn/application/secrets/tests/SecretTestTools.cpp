#include "SecretTestTools.h"

#include "application/threading/DiskWork.h"

#include <QFile>
#include <QProcess>
#include <QSettings>

namespace secretstest {

QString settingsFileText()
{
    app::diskwork::finish();   // the store is written on the disk worker
    QSettings settings;
    settings.sync();
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString serviceSecret(const QString& key)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("setting"), key});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

void writeClearSetting(const QString& key, const QString& value)
{
    app::diskwork::finish();   // a write still on its way would replace this one
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
}

} // namespace secretstest
