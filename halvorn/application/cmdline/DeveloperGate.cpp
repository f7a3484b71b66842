#include "application/cmdline/DeveloperGate.h"

#include <QHostInfo>
#include <QSysInfo>

namespace app {
namespace {

// A configured value matches as a prefix: only its own length is compared.
bool matchesConfigured(const QString& actual, const QString& configured)
{
    if (configured.isEmpty())
        return false;   // an empty configured value would otherwise match every machine
    return actual.leftRef(configured.size()).compare(configured, Qt::CaseInsensitive) == 0;
}

// Host names are limited to 255 characters, as the system's buffer is.
constexpr int maxNameLength = 255;

} // namespace

const DeveloperGateConfig& builtInDeveloperGate()
{
    static const DeveloperGateConfig config{
        QStringLiteral("dev.halvorn.invalid"),
        {QStringLiteral("hvdev-"), QStringLiteral("hvbuild-"), QStringLiteral("hvtest-"), QStringLiteral("hvlab-"),
         QStringLiteral("hvsim-"), QStringLiteral("hvrig-"), QStringLiteral("hvci-")},
        {QStringLiteral("HALVORN-DEV-WS1"), QStringLiteral("HALVORN-DEV-WS2")}};
    return config;
}

HostIdentity queryHostIdentity()
{
    HostIdentity host;
    const QString domain = QHostInfo::localDomainName();
    if (domain.isEmpty() || domain.size() > maxNameLength)
        return host;
    host.domainKnown = true;
    host.domain = domain;
    const QString name = QSysInfo::machineHostName();
    if (!name.isEmpty() && name.size() <= maxNameLength) {
        host.hostKnown = true;
        host.hostName = name;
    }
    return host;
}

bool developerGatePasses(const HostIdentity& host, const DeveloperGateConfig& config)
{
    if (host.domainKnown && host.hostKnown && matchesConfigured(host.domain, config.domain)) {
        for (const QString& prefix : config.hostPrefixes)
            if (matchesConfigured(host.hostName, prefix))
                return true;
    }
    if (host.hostName.isEmpty())
        return false;
    for (const QString& machine : config.machineNames)
        if (matchesConfigured(host.hostName, machine))
            return true;
    return false;
}

} // namespace app
