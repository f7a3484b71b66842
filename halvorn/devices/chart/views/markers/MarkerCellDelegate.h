#pragma once
// Paints a markers table's cells as the tables show them: text and pictures
// centred in the cell, a picture alone without room kept for text.

#include <QStyledItemDelegate>

class QTableView;

namespace views {

class MarkerCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width the table's cells of a column that wide give their text: the
    // cell less its grid line and the style's text margin either side. A line
    // wider than this is drawn cut short with an ellipsis.
    static int textWidth(const QTableView* table, int columnWidth);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace views
