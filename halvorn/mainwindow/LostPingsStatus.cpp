/*
 * Connects the ping counts of the sonars in the device list to the status widget. Devices already
 * listed, and those added later, go through follow, which connects a sonar's change signals and
 * shows its counts at once. The sonar's address is the key under which both counts are reported
 * and later removed. The widget is the receiver of the connections, so they end with it.
 */
#include "mainwindow/LostPingsStatus.h"

#include "framework/controller/DeviceList.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "mainwindow/widget/StatusWidget.h"

#include <QPointer>

namespace mainwindow {

namespace {

quintptr keyOf(const gui::DeviceBase* device) { return reinterpret_cast<quintptr>(device); }

void follow(const gui::DeviceBasePtr& device, StatusWidget& status)
{
    auto* sonar = dynamic_cast<gui::DeviceLumora*>(device.get());
    if (!sonar)
        return;
    // A sonar taken away and listed again is followed once.
    QObject::disconnect(sonar, nullptr, &status, nullptr);
    QPointer<StatusWidget> line(&status);
    const auto show = [line, sonar] {
        // A negative count is held back, as the cast to uint would turn -1 into a huge number.
        // Zero is shown here, unlike below.
        if (line && sonar->lostPings() >= 0)
            line->setPingsLost(keyOf(sonar), sonar->displayName(true), static_cast<uint>(sonar->lostPings()));
    };
    QObject::connect(sonar, &gui::DeviceLumora::lostPingsChanged, &status, show);
    const auto showNotDrawn = [line, sonar] {
        if (line && sonar->pingsNotDrawn() > 0)
            line->setPingsNotDrawn(keyOf(sonar), sonar->displayName(true), sonar->pingsNotDrawn());
    };
    QObject::connect(sonar, &gui::DeviceLumora::pingsNotDrawnChanged, &status, showNotDrawn);
    QObject::connect(sonar, &gui::DeviceBase::deviceLabelChanged, &status, showNotDrawn);
    QObject::connect(sonar, &gui::DeviceBase::deviceLabelChanged, &status, show);
    QObject::connect(sonar, &gui::DeviceBase::deviceIDChanged, &status, show);
    show();
    showNotDrawn();
}

} // namespace

void showLostPings(gui::DeviceList& devices, StatusWidget& status)
{
    for (const gui::DeviceBasePtr& device : devices.devices())
        follow(device, status);
    QObject::connect(&devices, &gui::DeviceList::DeviceAdded, &status,
                     [&status](gui::DeviceBasePtr device) { follow(device, status); });
    QObject::connect(&devices, &gui::DeviceList::DeviceRemoved, &status, [&status](gui::DeviceBasePtr device) {
        if (device) {
            // Disconnecting comes first: a removed sonar that is still held elsewhere could
            // otherwise signal again and bring its line back.
            QObject::disconnect(device.get(), nullptr, &status, nullptr);
            status.removePingsLost(keyOf(device.get()));
        }
    });
}

} // namespace mainwindow
