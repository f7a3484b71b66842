/*
 * Hands the view factory a function that creates a new toolbar, parented to the widget it is
 * given.
 */
#include "devicesettings/lumora/toolbar/LumoraToolBarRegistration.h"

#include "devicesettings/lumora/toolbar/LumoraToolBar.h"

#include "devices/base/DeviceFactory.h"

namespace gui {

void registerLumoraToolBar()
{
    registerViewWidget(QStringLiteral("lumora_toolbar"), [](QWidget* parent) { return new LumoraToolBar(parent); });
}

} // namespace gui
