#pragma once
// The RTSP screencast record, in the settings-store group "app_screencast".
// Copyable: it travels by value through queued signals.

#include "application/settings/StoreValues.h"

#include <string>

namespace app {

struct ScreencastSettings {
    int format = 1;   // 0 16-bit RGB frames, any other value 24-bit RGB
    bool resizeScreen = false;
    int screenWidth = 1024;
    int screenHeight = 768;
    bool keepAspectRatio = false;
    bool filtering = true;
    int updateRate = 15;   // frames per second
    std::string ip = "127.0.0.1";
    std::string customIp = "127.0.0.1";
    bool customIpSelected = false;
    int port = 8554;
    std::string mountName = "/halvorn";
    int protocol = 1;   // stored and shown only; the server does not read it
    bool active = false;   // between a start and a stop; not stored

    // The address handed to the server.
    const std::string& serverHost() const { return customIpSelected ? customIp : ip; }

    void load();
    void save() const;
    void storeValues(store::Values& values) const;   // what save() writes
};

} // namespace app
