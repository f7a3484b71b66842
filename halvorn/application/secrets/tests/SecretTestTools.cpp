/*
 * Lets the tests see a password from outside the code under test: in the raw settings file, and in
 * the secret service through command-line tools. The program writes both on workers, so the
 * helpers finish the worker concerned before they look or write. Others turn the event loop until
 * an answer comes or a minute has passed, or find the service's process and stop and resume it by
 * signals.
 */
#include "SecretTestTools.h"

#include "application/secrets/SecretSettings.h"
#include "application/secrets/SecretStore.h"
#include "application/threading/DiskWork.h"

#include <QFile>
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <optional>

#include <signal.h>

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
    appsecrets::finishSecretWork();   // the store is asked on its own worker
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("setting"), key});
    // An item that is not there makes the tool exit with an error, so a missing password comes
    // back empty, as does a lookup that fails or takes over 30 seconds.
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

namespace secretstest {

QString readOnceAnswered(const QString& key, const QString& description)
{
    // If the wait runs out, `receiver` goes together with `answer`, so a late reply is dropped.
    QObject receiver;
    std::optional<QString> answer;
    appsecrets::readSecretSettingLater(key, description, &receiver, [&](const QString& value) { answer = value; });
    // The marker text keeps a missing reply apart from an empty password, which is a valid answer.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 60000))
        return QStringLiteral("<no answer>");
    return *answer;
}

bool eventLoopTurns(int times)
{
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++turns; });
    tick.start(1);
    return QTest::qWaitFor([&] { return turns >= times; }, 60000);
}

pid_t secretServiceProcess()
{
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
               QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
               QStringLiteral("string:org.freedesktop.secrets")});
    if (!ask.waitForFinished(30000) || ask.exitCode() != 0)
        return 0;
    // The reply carries the process number as, for example, "uint32 4711", which gives 4711.
    const auto match = QRegularExpression(QStringLiteral("uint32 (\\d+)")).match(QString::fromUtf8(ask.readAllStandardOutput()));
    if (!match.hasMatch())
        return 0;
    const pid_t service = static_cast<pid_t>(match.captured(1).toLong());
    // Only the runner's own daemon is ever stopped.
    QFile name(QStringLiteral("/proc/%1/comm").arg(service));
    // The kernel cuts this name to 15 characters, "gnome-keyring-d" for the daemon, so only its
    // beginning is compared.
    if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("gnome-keyring"))
        return 0;
    return service;
}

StoppedSecretService::StoppedSecretService(pid_t service) : m_service(service)
{
    // `kill` with 0 or a negative number would signal whole groups of processes, hence the check
    // first.
    m_stopped = service > 0 && ::kill(service, SIGSTOP) == 0;
}

StoppedSecretService::~StoppedSecretService() { resume(); }

void StoppedSecretService::resume()
{
    if (m_stopped)
        ::kill(m_service, SIGCONT);
    // Makes a second call do nothing, so the destructor may follow an explicit resume.
    m_stopped = false;
}

} // namespace secretstest
