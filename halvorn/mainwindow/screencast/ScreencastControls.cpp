#include "mainwindow/screencast/ScreencastControls.h"

#include "mainwindow/screencast/ScreencastController.h"

#include <QAction>
#include <QIcon>
#include <QSignalBlocker>

namespace screencast {

ScreencastControls::ScreencastControls(std::shared_ptr<ScreencastController> controller, QObject* parent)
    : QObject(parent), m_controller(std::move(controller))
{
    m_action = new QAction(tr("Screencast"), this);
    m_action->setObjectName(QStringLiteral("actionScreencast"));
    m_action->setCheckable(true);
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/appbar.screencast.png"), QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(QStringLiteral(":/icons/appbar.screencast.green.png"), QSize(), QIcon::Normal, QIcon::On);
    m_action->setIcon(icon);
    connect(m_action, &QAction::triggered, this, &ScreencastControls::on_actionScreencast_triggered);
    connect(m_controller.get(), &ScreencastController::startScreencast, this, &ScreencastControls::onStarted);
    connect(m_controller.get(), &ScreencastController::stopScreencast, this, &ScreencastControls::onStopped);
}

void ScreencastControls::on_actionScreencast_triggered(bool triggered) { m_controller->onScreencast(triggered); }

void ScreencastControls::onStarted()
{
    const QSignalBlocker blocker(m_action);
    m_action->setChecked(true);
}

void ScreencastControls::onStopped()
{
    const QSignalBlocker blocker(m_action);
    m_action->setChecked(false);
}

} // namespace screencast
