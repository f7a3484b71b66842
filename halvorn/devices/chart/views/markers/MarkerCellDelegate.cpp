/*
 * Adjusts the style option before a table cell is drawn, and works out the room left for a cell's
 * text.
 */
#include "devices/chart/views/markers/MarkerCellDelegate.h"

#include <QPixmap>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace views {

int MarkerCellDelegate::textWidth(const QTableView* table, int columnWidth)
{
    // With a column of 100, a visible grid and a style margin of 2, this gives 100 - 1 - 2 * 3 =
    // 93.
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    return std::max(0, columnWidth - (table->showGrid() ? 1 : 0) - 2 * margin);
}

void MarkerCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignCenter;
    if (option->features & QStyleOptionViewItem::HasDecoration) {
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationPosition = QStyleOptionViewItem::Top;
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        // Using the picture's own size keeps it from being fitted to the default icon size.
        if (!picture.isNull())
            option->decorationSize = picture.size();
    }
    // Rows are marked by colour, not by the view's selection or focus.
    option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
}

} // namespace views
