#include "application/settings/ScreencastSettings.h"

#include <QSettings>

namespace app {
namespace {

template <typename T>
void readValue(QSettings& store, const char* key, T& member)
{
    member = store.value(key, QVariant::fromValue(member)).template value<T>();
}

void readValue(QSettings& store, const char* key, std::string& member)
{
    member = store.value(key, QString::fromStdString(member)).toString().toStdString();
}

} // namespace

void ScreencastSettings::load()
{
    QSettings store;
    store.beginGroup("app_screencast");
    readValue(store, "format", format);
    readValue(store, "resize_screen", resizeScreen);
    readValue(store, "screen_width", screenWidth);
    readValue(store, "screen_height", screenHeight);
    readValue(store, "keep_aspect_ratio", keepAspectRatio);
    readValue(store, "update_rate", updateRate);
    readValue(store, "IP", ip);
    readValue(store, "customIP", customIp);
    readValue(store, "customIP_selected", customIpSelected);
    readValue(store, "port", port);
    readValue(store, "mount_name", mountName);
    readValue(store, "protocol", protocol);
    readValue(store, "filtering", filtering);
    store.endGroup();
}

void ScreencastSettings::save() const
{
    QSettings store;
    store.beginGroup("app_screencast");
    store.setValue("format", format);
    store.setValue("resize_screen", resizeScreen);
    store.setValue("screen_width", screenWidth);
    store.setValue("screen_height", screenHeight);
    store.setValue("keep_aspect_ratio", keepAspectRatio);
    store.setValue("update_rate", updateRate);
    store.setValue("IP", QString::fromStdString(ip));
    store.setValue("customIP", QString::fromStdString(customIp));
    store.setValue("customIP_selected", customIpSelected);
    store.setValue("port", port);
    store.setValue("mount_name", QString::fromStdString(mountName));
    store.setValue("protocol", protocol);
    store.setValue("filtering", filtering);
    store.endGroup();
}

} // namespace app
