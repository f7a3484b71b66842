#include "SecretTestTools.h"

#include <QFile>
#include <QProcess>
#include <QSettings>

namespace secretstest {

QString settingsFileText()
{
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
    QSettings settings;
    settings.setValue(key, value);
    settings.sync();
}

} // namespace secretstest
