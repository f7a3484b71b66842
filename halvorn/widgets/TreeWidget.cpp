#include "widgets/TreeWidget.h"

#include <QDropEvent>

namespace widgets {

TreeWidget::TreeWidget(QWidget* parent) : QTreeWidget(parent) {}

void TreeWidget::dropEvent(QDropEvent* event)
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) {
        // Nothing of ours is being dragged: nothing to reorder.
        event->ignore();
        return;
    }
    emit itemDropped(selected.first(), itemAt(event->pos()));
    QTreeWidget::dropEvent(event);
    emit dropEventComplete();
}

} // namespace widgets
