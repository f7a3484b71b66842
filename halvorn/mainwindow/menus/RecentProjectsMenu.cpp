/*
 * Fills a menu with project file names and reports the full path of the one triggered. Opening
 * rebuilds the entries and a fresh signal mapper, which passes the entry's path through
 * onLoadProject to the loadProject signal; hiding schedules the mapper's deletion.
 */
#include "mainwindow/menus/RecentProjectsMenu.h"

#include <QFileInfo>
#include <QSignalMapper>

RecentProjectsMenu::RecentProjectsMenu(QStringList projects, QWidget* parent)
    : QMenu(tr("Recent Projects"), parent), m_projects(std::move(projects))
{
    connect(this, &QMenu::aboutToShow, this, &RecentProjectsMenu::onAboutToShow);
    connect(this, &QMenu::aboutToHide, this, &RecentProjectsMenu::onAboutToHide);
}

void RecentProjectsMenu::onAboutToShow()
{
    clear();
    if (m_mapper)
        m_mapper->deleteLater();
    m_mapper = new QSignalMapper(this);
    connect(m_mapper, &QSignalMapper::mappedString, this, &RecentProjectsMenu::onLoadProject);
    for (const QString& path : qAsConst(m_projects)) {
        QAction* entry = addAction(QFileInfo(path).fileName());
        entry->setToolTip(path);
        connect(entry, &QAction::triggered, m_mapper, qOverload<>(&QSignalMapper::map));
        // The full path is mapped, as two folders can hold files of the same name.
        m_mapper->setMapping(entry, path);
    }
}

void RecentProjectsMenu::onAboutToHide()
{
    // The chosen entry is triggered after the menu hides: the mapper has to
    // outlive this call.
    if (m_mapper)
        m_mapper->deleteLater();
    // Cleared now, so the next opening does not touch a deleted mapper.
    m_mapper = nullptr;
}

void RecentProjectsMenu::onLoadProject(QString filename) { emit loadProject(filename); }

void RecentProjectsMenu::onUpdateProjects(QStringList projects) { m_projects = std::move(projects); }
