#pragma once
// Paints a markers table's cells as the tables show them: text and pictures
// centred in the cell, a picture alone without room kept for text.

#include <QStyledItemDelegate>

namespace views {

class MarkerCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace views
