#pragma once
// The main window as far as the application core needs it: a window whose title
// shows the project name, the application name and the run-mode marks. The
// device views, menus and panels are added by the subsystems that own them.

#include <QMainWindow>

namespace app {

class MainShell : public QMainWindow {
    Q_OBJECT
public:
    explicit MainShell(QWidget* parent = nullptr);

    // "<name> - <application>" or the application name alone, then the mode marks.
    void setProjectName(const QString& name);

signals:
    void openReplayFiles();

private:
    QString modeMarks() const;
};

} // namespace app
