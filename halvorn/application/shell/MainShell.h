#pragma once
// The main window as far as the application core needs it: owner of the
// project settings, the application settings and the project files, and the
// save object of the project files. Its title shows the project name, the
// application name and the run-mode marks. The device views, menus and panels
// are added by the subsystems that own them.

#include "application/project/AppProjects.h"
#include "application/project/IAppSaveObject.h"
#include "application/project/ProjectSettings.h"
#include "application/settings/AppSettings.h"

#include <QMainWindow>

#include <memory>

namespace app {

class MainShell : public QMainWindow, public IAppSaveObject {
    Q_OBJECT
public:
    // appDataFolder: where the default project lives (the platform's when empty).
    explicit MainShell(QWidget* parent = nullptr, const QString& appDataFolder = QString());
    ~MainShell() override;

    std::shared_ptr<ProjectSettings> getProjectSettings() const { return m_projectSettings; }
    std::shared_ptr<AppSettings> getAppSettings() const { return m_appSettings; }
    AppProjects& projects() { return *m_projects; }

    // Opens what the command line named, or the current project.
    void openStartupProject();

    // True while a recording's device set is being applied.
    bool applyingReplayConfiguration() const { return m_applyingReplayConfiguration; }

    bool saveSettings(boost::property_tree::ptree& tree) override;
    void saveBinary(std::ostream& out) override;
    void beforeSave() override {}
    bool loadSettings(const boost::property_tree::ptree& tree) override;
    void loadBinary(std::istream& in) override;
    void clearAll() override;
    void setProjectName(const QString& name) override;

signals:
    void openReplayFiles();
    void projectLoadStart();
    void projectLoadEnd(bool ok);

protected:
    void setApplyingReplayConfiguration(bool on) { m_applyingReplayConfiguration = on; }
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

    bool certified() const { return m_certified; }

private:
    std::shared_ptr<ProjectSettings> m_projectSettings;
    std::shared_ptr<AppSettings> m_appSettings;
    std::unique_ptr<AppProjects> m_projects;
    const bool m_certified;
    bool m_applyingReplayConfiguration = false;
    // The close's project check or write is on its way; then, that the close may go on.
    bool m_closeWaitsForSave = false;
    bool m_closeProjectSaved = false;
};

MainShell* mainWindow();

} // namespace app
