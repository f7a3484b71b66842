#pragma once
// The RTSP screencast record, in the settings-store group "app_screencast".

#include <string>

namespace app {

struct ScreencastSettings {
    int format = 0;
    bool resizeScreen = false;
    int screenWidth = 1280;
    int screenHeight = 720;
    bool keepAspectRatio = true;
    int updateRate = 10;
    std::string ip = "127.0.0.1";
    std::string customIp;
    bool customIpSelected = false;
    int port = 8554;
    std::string mountName = "halvorn";
    int protocol = 0;
    bool filtering = false;

    void load();
    void save() const;
};

} // namespace app
