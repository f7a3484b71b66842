#pragma once
// The camera's frame in its view's scene, drawn from the image the capture
// thread made in the display's form: the GUI thread makes no pixmap of it,
// copies and converts nothing, and lets go of the frame before only when the
// next one takes its place.

#include <QGraphicsItem>
#include <QImage>

namespace gui {

class CameraFrameItem : public QGraphicsItem {
public:
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QImage m_image;
};

} // namespace gui
