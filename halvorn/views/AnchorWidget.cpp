/*
 * Keeps one background view stretched over the whole widget and leaves the placing of overlays to
 * the layout. The background is not a layout item, so its geometry is set by hand when it is
 * assigned and again on each resize. The mask depends on whether there is a background, and is
 * worked out anew when the background changes, on a resize and on a layout request.
 */
#include "views/AnchorWidget.h"

#include "views/AnchorLayout.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVariant>

namespace views {

const char* const AnchorWidget::controlsOwnVisibility = "controlsOwnVisibility";

AnchorWidget::AnchorWidget(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout = new AnchorLayout(this, 0);
    m_layout->setSpacing(2);
}

void AnchorWidget::setBackgroundWidget(QWidget* widget)
{
    if (widget == m_background)
        return;
    if (m_background)
        m_background->deleteLater();
    m_background = widget;
    updateMask();
    if (!widget)
        return;
    // Read before setParent, which hides the widget and so blurs what the caller asked for. A new
    // widget that was never shown is hidden too but lacks the explicit attribute, so it gets shown
    // below.
    const bool explicitlyHidden = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden();
    widget->setParent(this);
    widget->setGeometry(rect());
    // Overlays stay on top of the view.
    widget->lower();
    if (!explicitlyHidden)
        widget->show();
}

void AnchorWidget::addWidget(QWidget* pOverlayWidget, int horizontal, int vertical, int edge)
{
    if (!pOverlayWidget || pOverlayWidget == m_background || pOverlayWidget == this)
        return;
    m_layout->addWidget(pOverlayWidget, horizontal, vertical, edge);
    pOverlayWidget->raise();
}

bool AnchorWidget::detachWidget(QWidget* widget)
{
    return m_layout->detachWidget(widget);
}

int AnchorWidget::count() const
{
    return m_layout->count();
}

QWidget* AnchorWidget::getAnchor(int index, int* horizontal, int* vertical, int* edge) const
{
    return m_layout->getAnchor(index, horizontal, vertical, edge);
}

void AnchorWidget::setOverlaysVisible(bool visible)
{
    m_layout->setOverlaysVisible(visible);
}

bool AnchorWidget::overlaysVisible() const
{
    // Tests each overlay's own hidden flag, so the answer does not depend on this widget or its
    // window being shown.
    for (int i = 0; i < m_layout->count(); ++i)
        if (QWidget* w = m_layout->itemAt(i)->widget())
            if (!w->isHidden() && !w->property(controlsOwnVisibility).toBool())
                return true;
    return false;
}

void AnchorWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_background)
        m_background->resize(event->size());
    updateMask();
}

bool AnchorWidget::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Overlays can move, appear or go without this widget being resized, and the mask has to
    // follow them.
    if (event->type() == QEvent::LayoutRequest)
        updateMask();
    return handled;
}

void AnchorWidget::updateMask()
{
    if (m_background) {
        clearMask();
        return;
    }
    const QRegion children = childrenRegion();
    // Qt takes an empty region as no mask at all, which would let the bare widget catch the mouse
    // everywhere; a single pixel keeps it masked.
    setMask(children.isEmpty() ? QRegion(0, 0, 1, 1) : children);
}

} // namespace views
