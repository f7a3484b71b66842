#include "mainwindow/MainWindowLumoraSettings.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/settings/AppSettingsWidget.h"

#include "devices/lumora/views/toolbar/LumoraSettingsHost.h"

namespace mainwindow {

namespace {

// A child of the window, so it goes with it.
class LumoraSettingsHook final : public QObject, public gui::LumoraSettingsHost {
public:
    explicit LumoraSettingsHook(MainWindow& window) : QObject(&window), m_window(window)
    {
        gui::setLumoraSettingsHost(this);
    }
    ~LumoraSettingsHook() override
    {
        if (gui::lumoraSettingsHost() == this)
            gui::setLumoraSettingsHost(nullptr);
    }

    QWidget* createSettingsWidget() override { return m_window.createSettingsWidget(); }

    void addSettingsTab(QWidget* settingsPage, QWidget* tab, const QString& title, int width) override
    {
        if (auto* page = qobject_cast<settingspage::AppSettingsWidget*>(settingsPage); page && tab)
            page->addSettingsTab(tab, title, width);
    }

    void onPowerCycleSonar(QWidget* settingsPage, QObject* context, std::function<void()> handler) override
    {
        if (auto* page = qobject_cast<settingspage::AppSettingsWidget*>(settingsPage))
            connect(page, &settingspage::AppSettingsWidget::powerCycleSonar, context, std::move(handler));
    }

    void closeSettings() override { m_window.emitShowSettings(); }

private:
    MainWindow& m_window;
};

} // namespace

void installLumoraSettingsHost(MainWindow& window)
{
    new LumoraSettingsHook(window);
}

} // namespace mainwindow
