/*
 * Loads, saves and gathers the screencast record through one list of its keys. Loading also checks
 * the stored address against the ones the computer has now.
 */
#include "application/settings/ScreencastSettings.h"

#include "application/settings/ScreencastHosts.h"
#include "application/settings/StoreGroup.h"

namespace app {
namespace {

// Self is deduced const for save and storeValues and non-const for load, so one list serves all
// three. A key renamed here no longer finds the value stored under its old name.
template <typename Self, typename Field>
void screencastFields(Self& self, const Field& field)
{
    field("format", self.format);
    field("resize_screen", self.resizeScreen);
    field("screen_width", self.screenWidth);
    field("screen_height", self.screenHeight);
    field("keep_aspect_ratio", self.keepAspectRatio);
    field("filtering", self.filtering);
    field("update_rate", self.updateRate);
    field("IP", self.ip);
    field("customIP", self.customIp);
    field("customIP_selected", self.customIpSelected);
    field("port", self.port);
    field("mount_name", self.mountName);
    field("protocol", self.protocol);
}

} // namespace

void ScreencastSettings::load()
{
    store::load("app_screencast", [this](const auto& field) { screencastFields(*this, field); });
    // A stored address this computer no longer has is replaced by its first one.
    const QStringList hosts = listHostAddresses();
    // The host list is never empty, so front() needs no check. customIp is not compared with it
    // and stays as stored.
    if (!hosts.contains(QString::fromStdString(ip)))
        ip = hosts.front().toStdString();
}

void ScreencastSettings::save() const
{
    store::save("app_screencast", [this](const auto& field) { screencastFields(*this, field); });
}

void ScreencastSettings::storeValues(store::Values& values) const
{
    store::gather("app_screencast", [this](const auto& field) { screencastFields(*this, field); }, values);
}

} // namespace app
