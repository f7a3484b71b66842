#pragma once
// What the sonar toolbar's Settings button needs of the program's window: its
// application settings page, shown over the views, with the sonar's own pages
// added to it as tabs. The window installs itself while it exists; with no
// window installed the button opens nothing. GUI thread only.

#include <functional>

class QObject;
class QString;
class QWidget;

namespace gui {

class LumoraSettingsHost {
public:
    virtual ~LumoraSettingsHost() = default;
    // A new application settings page, shown over the views; it is destroyed
    // when it closes. Null when no page can be made.
    virtual QWidget* createSettingsWidget() = 0;
    // Adds `tab` to a page createSettingsWidget made, the page then `width` wide;
    // the page owns the tab from then on.
    virtual void addSettingsTab(QWidget* settingsPage, QWidget* tab, const QString& title, int width) = 0;
    // The page's request to power-cycle the sonar runs `handler` while `context` lives.
    virtual void onPowerCycleSonar(QWidget* settingsPage, QObject* context, std::function<void()> handler) = 0;
    // The window's showSettings(false): every open settings page closes.
    virtual void closeSettings() = 0;
};

// The host the toolbars use; none while null.
void setLumoraSettingsHost(LumoraSettingsHost* host);
LumoraSettingsHost* lumoraSettingsHost();

} // namespace gui
