/*
 * Paints the palette's window brush into a pixmap at device resolution and serves later paints
 * from it. A resize or palette change empties the pixmap, and the next paint event rebuilds it
 * before copying the exposed rectangles.
 */
#include "mainwindow/widget/CachedBackground.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>

namespace mainwindow {

CachedBackground::CachedBackground(QWidget* parent) : QWidget(parent)
{
    // Every pixel is painted: what lies beneath needs no painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CachedBackground::paintEvent(QPaintEvent* event)
{
    if (m_picture.size() != size() * devicePixelRatioF() || m_picture.isNull()) {
        m_picture = QPixmap(size() * devicePixelRatioF());
        m_picture.setDevicePixelRatio(devicePixelRatioF());
        QPainter fill(&m_picture);
        fill.fillRect(rect(), palette().brush(QPalette::Window));
        ++m_builds;
    }
    QPainter painter(this);
    // The source rectangle is in device pixels: at ratio 2, a 10 by 5 rectangle at (3, 4) is read
    // as 20 by 10 at (6, 8).
    for (const QRect& r : event->region())
        painter.drawPixmap(r, m_picture, QRectF(QPointF(r.topLeft()) * devicePixelRatioF(), QSizeF(r.size()) * devicePixelRatioF()));
}

void CachedBackground::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        m_picture = QPixmap();
    QWidget::changeEvent(event);
}

void CachedBackground::resizeEvent(QResizeEvent* event)
{
    m_picture = QPixmap();
    QWidget::resizeEvent(event);
}

} // namespace mainwindow
