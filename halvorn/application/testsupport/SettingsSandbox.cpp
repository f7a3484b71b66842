#include "application/testsupport/SettingsSandbox.h"

#include "application/threading/DiskWork.h"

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

SettingsSandbox::~SettingsSandbox()
{
    // The disk worker's writes go to this sandbox's store and files: they are
    // done before it goes.
    app::diskwork::finish();
    pointSettingsAt(programSandbox() + "/config");
}

} // namespace apptest
