#include "devices/lumora/views/toolbar/LumoraSettingsHost.h"

namespace gui {

namespace {

// GUI thread only, like the toolbars that ask it and the window that sets it.
LumoraSettingsHost* g_host = nullptr;

} // namespace

void setLumoraSettingsHost(LumoraSettingsHost* host)
{
    g_host = host;
}

LumoraSettingsHost* lumoraSettingsHost()
{
    return g_host;
}

} // namespace gui
