#pragma once
// Owns the checkable "Screencast" action that the window's Tools menu shows;
// triggering it switches the screencast through the controller, and a stop
// from anywhere (a refused start included) unchecks it.

#include <QObject>

#include <memory>

class QAction;

namespace screencast {

class ScreencastController;

class ScreencastControls : public QObject {
    Q_OBJECT
public:
    ScreencastControls(std::shared_ptr<ScreencastController> controller, QObject* parent = nullptr);

    QAction* screencastAction() const { return m_action; }

private slots:
    void on_actionScreencast_triggered(bool triggered);
    void onStarted();
    void onStopped();

private:
    std::shared_ptr<ScreencastController> m_controller;
    QAction* m_action = nullptr;
};

} // namespace screencast
