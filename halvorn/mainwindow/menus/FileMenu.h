#pragma once
// The transparent menu bar in the header. Menus and actions are hung into it
// by path ("Tools/Export"): each part of the path names a menu, found among
// the existing ones or created at the end of its level.

#include <QMenuBar>

class QMenu;

class FileMenu : public QMenuBar {
    Q_OBJECT
public:
    explicit FileMenu(QWidget* parent = nullptr);

public slots:
    void onAddMenu(QString path, QMenu* pMenu);

private:
    // The menu the whole path leads to, creating the missing ones.
    QMenu* menuAt(const QString& path);
};
