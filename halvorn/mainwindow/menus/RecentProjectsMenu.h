#pragma once
// The submenu of recently used project files, in the project manager's order.
// Its entries are rebuilt each time it opens, so a new list shows at the next
// opening.

#include <QMenu>
#include <QStringList>

class QSignalMapper;

class RecentProjectsMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentProjectsMenu(QStringList projects, QWidget* parent = nullptr);

    const QStringList& projects() const { return m_projects; }

signals:
    void loadProject(QString filename);

public slots:
    void onAboutToShow();
    void onAboutToHide();
    void onLoadProject(QString filename);
    void onUpdateProjects(QStringList projects);

private:
    QStringList m_projects;
    // Lives only while the menu is open.
    QSignalMapper* m_mapper = nullptr;
};
