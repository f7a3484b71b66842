/*
 * Keeps one image and paints it unscaled at the item's origin, with bounds that follow its size.
 */
#include "devices/camera/views/CameraFrameItem.h"

#include <QPainter>

namespace gui {

void CameraFrameItem::setImage(const QImage& image)
{
    // The scene has to be told while boundingRect() still gives the old size.
    if (image.size() != m_image.size())
        prepareGeometryChange();
    m_image = image;
    update();
}

QRectF CameraFrameItem::boundingRect() const { return QRectF(QPointF(0, 0), QSizeF(m_image.size())); }

void CameraFrameItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_image.isNull())
        painter->drawImage(QPointF(0, 0), m_image);
}

} // namespace gui
