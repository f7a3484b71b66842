#pragma once
// The developer gate: developer mode asked for on the command line is kept only
// on machines of the developers' network or with one of the developers' machine
// names. It is a convenience switch for extra controls, not an access control.

#include <QString>
#include <QStringList>

namespace app {

struct HostIdentity {
    bool domainKnown = false;   // the DNS domain query succeeded
    QString domain;
    bool hostKnown = false;     // the DNS host-name query succeeded (asked only after the domain)
    QString hostName;
};

struct DeveloperGateConfig {
    QString domain;
    QStringList hostPrefixes;   // seven entries
    QStringList machineNames;   // two entries
};

// The values this build carries.
const DeveloperGateConfig& builtInDeveloperGate();

// Asks the operating system for this machine's DNS domain and host name.
HostIdentity queryHostIdentity();

// True when the developer flag may stay as it is; comparisons ignore case and
// look only at as many characters as the configured value has.
bool developerGatePasses(const HostIdentity& host, const DeveloperGateConfig& config);

} // namespace app
