#include "mainwindow/menus/FileMenu.h"

#include "logger/Log.h"

#include <QMenu>
#include <QToolButton>

namespace {

// The menu of the first action of the level that is no separator and is
// titled with the part. An action without a menu leads nowhere, so a menu
// is made beside it.
QMenu* findMenu(const QList<QAction*>& actions, const QString& part)
{
    for (QAction* action : actions) {
        if (!action->isSeparator() && action->text() == part && action->menu())
            return action->menu();
    }
    return nullptr;
}

} // namespace

FileMenu::FileMenu(QWidget* parent) : QMenuBar(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setStyleSheet(QStringLiteral("QMenuBar{background: transparent; border: none; color: white;}"));
    for (QObject* child : children()) {
        SYS_LOG(debug) << "Menu bar child: " << child->objectName().toStdString();
        if (child->objectName() == QLatin1String("qt_menubar_ext_button")) {
            if (auto* button = qobject_cast<QToolButton*>(child)) {
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
                button->setText(QStringLiteral("\u00bb"));
            }
        }
    }
}

QMenu* FileMenu::menuAt(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    QMenu* menu = findMenu(actions(), parts.first());
    if (!menu)
        menu = addMenu(parts.first());
    for (int i = 1; i < parts.size(); ++i) {
        QMenu* next = findMenu(menu->actions(), parts.at(i));
        menu = next ? next : menu->addMenu(parts.at(i));
    }
    return menu;
}

void FileMenu::onAddMenu(QString path, QMenu* pMenu)
{
    if (pMenu)
        menuAt(path)->addMenu(pMenu);
}

