#pragma once
// A tree whose drag-and-drop tells which item was dropped on which, before
// the tree changes, and then that the drop is complete.

#include <QTreeWidget>

namespace widgets {

class TreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit TreeWidget(QWidget* parent = nullptr);

signals:
    void itemDropped(QTreeWidgetItem* pItem, QTreeWidgetItem* pDropTarget);
    void dropEventComplete();

protected:
    void dropEvent(QDropEvent* event) override;
};

} // namespace widgets
