/*
 * Keeps the layout items in insertion order, hands each of them the same rectangle and reports the
 * largest width and height among them as its own size.
 */
#include "mainwindow/widget/OverlayLayout.h"

namespace mainwindow {

OverlayLayout::OverlayLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

OverlayLayout::~OverlayLayout()
{
    // The layout owns its items, and takeAt returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void OverlayLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int OverlayLayout::count() const
{
    return m_items.size();
}

QLayoutItem* OverlayLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* OverlayLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

void OverlayLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    for (QLayoutItem* item : m_items)
        item->setGeometry(rect);
}

QSize OverlayLayout::sizeHint() const
{
    QSize size(0, 0);
    // Width and height grow separately: items of 100 x 20 and 60 x 50 give 100 x 50.
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->sizeHint());
    return size;
}

QSize OverlayLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

} // namespace mainwindow
