#include "application/widgets/MarkerGraphicsItem.h"

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>

namespace app {
namespace {
constexpr int labelPixelSize = 11;
}

MarkerGraphicsItem::MarkerGraphicsItem(float x, float y, float width, float height, QString label)
    : QGraphicsEllipseItem(x, y, width, height), m_label(std::move(label))
{
    setBrush(QBrush(Qt::SolidPattern));
    setRect(x, y, width, height);
}

int MarkerGraphicsItem::number() const
{
    if (!hasLabel())
        return 0;
    bool ok = false;
    const int value = m_label.toInt(&ok, 10);
    return ok ? value : 0;
}

void MarkerGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    // The font of the widget painted in, whatever an item drawn before this
    // one left in the painter (views need not restore the painter's state).
    QFont font = widget ? widget->font() : painter->font();
    font.setPixelSize(labelPixelSize);
    const qreal width = QFontMetricsF(font).horizontalAdvance(m_label);
    QGraphicsEllipseItem::paint(painter, option, widget);
    if (!hasLabel())
        return;
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(QPointF(rect().width() * 0.5 - width / 2.4, labelPixelSize + 1), m_label);
}

} // namespace app
