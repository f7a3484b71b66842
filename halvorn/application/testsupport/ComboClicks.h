#pragma once
// Where a user clicks to open a combo box's list: an editable box (a port box
// that also takes a typed path) opens it from its arrow, since a click on its
// text only places the cursor there.
#include <QComboBox>
#include <QPoint>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace apptest {

inline QPoint listOpeningPoint(QComboBox* combo)
{
    if (!combo->isEditable())
        return combo->rect().center();
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo).center();
}

} // namespace apptest
