#include "views/ViewFrame.h"

#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace views {

ViewFrame::ViewFrame(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    m_header = new QLabel(this);
    m_header->setObjectName("frameHeader");
    m_header->setFixedHeight(16);
    m_header->installEventFilter(this);
    m_layout->addWidget(m_header);
    updateHeader();
}

ViewFrame::~ViewFrame()
{
    // The view goes with the frame's children; that is no reason to close again.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
}

void ViewFrame::setViewWidget(ViewWidget* view)
{
    if (m_view == view)
        return;
    if (m_view)
        m_view->deleteLater();
    m_view = view;
    if (view) {
        m_layout->addWidget(view, 1);
        m_header->setText(view->windowTitle().isEmpty() ? QString(view->metaObject()->className()) : view->windowTitle());
        // A view that goes takes its frame with it.
        connect(view, &QObject::destroyed, this, [this] {
            if (!m_view)
                deleteLater();
        });
    }
    updateHeader();
}

void ViewFrame::setOverlay(bool overlay)
{
    m_overlay = overlay;
    updateHeader();
}

void ViewFrame::onAddOverlay(ViewFrame* overlay, int horizontal, int vertical, int edge)
{
    if (!overlay || overlay == this)
        return;
    overlay->setParent(this);
    for (auto& o : m_overlays)
        if (o.frame == overlay) {
            o.anchor = {horizontal, vertical, edge};
            placeOverlays();
            return;
        }
    m_overlays.push_back({overlay, {horizontal, vertical, edge}});
    overlay->show();
    overlay->raise();
    placeOverlays();
}

std::vector<ViewFrame::Overlay> ViewFrame::overlays() const
{
    std::vector<Overlay> alive;
    for (const auto& o : m_overlays)
        if (o.frame)
            alive.push_back(o);
    return alive;
}

ViewFrame* ViewFrame::findOverlayFrame(const char* className) const
{
    for (const auto& o : m_overlays)
        if (o.frame && o.frame->viewWidget() && qstrcmp(o.frame->viewWidget()->metaObject()->className(), className) == 0)
            return o.frame;
    return nullptr;
}

void ViewFrame::onFrameEnabled(bool enabled)
{
    m_enabled = enabled;
    updateHeader();
}

bool ViewFrame::headerShown() const
{
    return !m_header->isHidden();
}

void ViewFrame::updateHeader()
{
    const bool hidden = m_view && m_view->hidesFrameHeader();
    m_header->setVisible(m_enabled && !m_overlay && !hidden);
}

SavedFrame ViewFrame::saved() const
{
    SavedFrame s;
    s.width = width();
    s.height = height();
    if (m_view) {
        auto widget = std::make_shared<boost::property_tree::ptree>();
        m_view->saveSettings(*widget);
        s.widget = widget;
    }
    for (const auto& o : overlays())
        s.overlays.push_back({o.anchor, o.frame->saved()});
    return s;
}

void ViewFrame::loadSize(const SavedFrame& saved)
{
    resize(saved.width, saved.height);
}

bool ViewFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonDblClick) {
        emit maximiseRequested(this);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void ViewFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeOverlays();
}

void ViewFrame::placeOverlays()
{
    const QRect area = contentsRect();
    for (const auto& o : m_overlays) {
        if (!o.frame)
            continue;
        QSize size = o.frame->size().boundedTo(area.size());
        int x = area.left();
        if (o.anchor.horizontal == SideHCentre)
            x = area.center().x() - size.width() / 2;
        else if (o.anchor.horizontal == SideRight)
            x = area.right() + 1 - size.width();
        int y = area.top();
        if (o.anchor.vertical == SideVCentre)
            y = area.center().y() - size.height() / 2;
        else if (o.anchor.vertical == SideBottom)
            y = area.bottom() + 1 - size.height();
        o.frame->setGeometry(QRect(QPoint(x, y), size));
    }
}

} // namespace views
