#include "application/testsupport/SettingsSandbox.h"

#include <QSettings>

namespace apptest {
namespace {

void pointSettingsAt(const QString& folder)
{
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, folder);
}

} // namespace

SettingsSandbox::SettingsSandbox() { pointSettingsAt(m_dir.path()); }

SettingsSandbox::~SettingsSandbox() { pointSettingsAt(programSandbox() + "/config"); }

} // namespace apptest
