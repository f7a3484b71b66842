#pragma once
// A device controller with plain device families registered for a handful of
// types, one of them with a properties panel holding two tabs.

#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"

#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace managertest {

// Calderwyn (one allowed), Zephal (eight allowed), ZephalNav (one), an auxiliary compass, a slave head.
enum : int { kCalderwyn = 7, kZephal = 8, kZephalNav = 24, kAuxCompass = 39, kSlaveHead = 50 };

class RegisteredPlainFamilies {
public:
    RegisteredPlainFamilies()
    {
        gui::DeviceFamily plain;
        plain.makeDevice = [](const gui::DeviceType& r) { return std::make_shared<gui::DeviceBase>(r); };
        gui::registerDeviceFamily({kZephal, kZephalNav, kAuxCompass, kSlaveHead}, plain);
        gui::DeviceFamily withPanel = plain;
        withPanel.makePanel = [](const gui::DeviceBasePtr& d, QWidget* parent) -> QWidget* {
            auto* panel = new QWidget(parent);
            panel->setObjectName(QStringLiteral("panel_%1").arg(d->getDeviceID()));
            auto* tabs = new QTabWidget(panel);
            for (const char* name : {"tab_General", "tab_Advanced"}) {
                auto* page = new QWidget();
                page->setObjectName(QLatin1String(name));
                auto* edit = new QLineEdit(page);
                edit->setObjectName(QLatin1String(name) + QStringLiteral("_edit"));
                tabs->addTab(page, QLatin1String(name));
            }
            new QVBoxLayout(panel);
            panel->layout()->addWidget(tabs);
            return panel;
        };
        gui::registerDeviceFamily({kCalderwyn}, withPanel);
    }
    ~RegisteredPlainFamilies() { gui::clearDeviceFamilies(); }
    RegisteredPlainFamilies(const RegisteredPlainFamilies&) = delete;
    RegisteredPlainFamilies& operator=(const RegisteredPlainFamilies&) = delete;
};

inline QString artefactPath(const QString& name)
{
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    return QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + name;
}

} // namespace managertest
