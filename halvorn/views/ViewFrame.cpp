#include "views/ViewFrame.h"

#include "views/DeviceIconDrag.h"
#include "views/FrameDropTargets.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace views {

const char* const frameMoveMimeType = "drag/view-frame-move";

namespace {
constexpr int dragPixmapLimit = 400;
}

ViewFrame::ViewFrame(QWidget* parent) : QFrame(parent)
{
    setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(0);
    m_header = new QLabel(this);
    m_header->setObjectName("frameHeader");
    m_header->setFixedHeight(16);
    m_header->installEventFilter(this);
    m_layout->addWidget(m_header);
    m_targets = new FrameDropTargets(this);
    updateHeader();
    connect(qApp, &QApplication::paletteChanged, this, &ViewFrame::paletteChanged);
}

void ViewFrame::setHighlighted(bool on)
{
    m_highlighted = on;
    // Matched by the property, so that the overlay frames inside keep their own border.
    setProperty("highlighted", on);
    if (!on) {
        setStyleSheet(QString());
        return;
    }
    const QColor c = QApplication::palette().color(QPalette::Light).lighter(150);
    setStyleSheet(QStringLiteral("views--ViewFrame[highlighted=\"true\"]{ border: 2px solid %1; }")
                      .arg(c.name(QColor::HexArgb)));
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
    if (m_view) {
        // The replaced view no longer closes the frame when it goes.
        disconnect(m_view, &QObject::destroyed, this, nullptr);
        m_view->deleteLater();
    }
    m_view = view;
    if (view) {
        m_layout->addWidget(view, 1);
        m_header->setText(view->windowTitle().isEmpty() ? QString(view->metaObject()->className()) : view->windowTitle());
        // A view that goes takes its frame with it. This runs while the view
        // is being destroyed (no longer a view), so it is only dropped here,
        // before anyone else asks the frame for it.
        connect(view, &QObject::destroyed, this, [this] {
            m_view = nullptr;
            deleteLater();
        });
    }
    updateHeader();
}

void ViewFrame::setOverlay(bool overlay)
{
    const bool changed = overlay != m_overlay;
    m_overlay = overlay;
    setAcceptDrops(!overlay);
    updateHeader();
    if (changed && overlay)
        emit hasBecomeOverlay(this);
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

void ViewFrame::takeOverlay(ViewFrame* overlay)
{
    m_overlays.erase(std::remove_if(m_overlays.begin(), m_overlays.end(),
                                    [overlay](const Overlay& o) { return !o.frame || o.frame == overlay; }),
                     m_overlays.end());
}

std::vector<ViewFrame::Overlay> ViewFrame::overlays() const
{
    std::vector<Overlay> alive;
    for (const auto& o : m_overlays)
        if (o.frame)
            alive.push_back(o);
    return alive;
}

// Our classes live in namespaces; a name given without one matches the class
// of that name in any namespace.
static bool isOfClass(const QObject* object, const char* className)
{
    const QByteArray name(object->metaObject()->className());
    const QByteArray wanted(className);
    return name == wanted || name.endsWith("::" + wanted);
}

ViewFrame* ViewFrame::findOverlayFrame(const char* className) const
{
    for (const auto& o : m_overlays)
        if (o.frame && o.frame->viewWidget() && isOfClass(o.frame->viewWidget(), className))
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
    if (watched != m_header)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        m_moveArmed = false;
        emit maximiseRequested(this);
        return true;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressGlobal = mouse->globalPos();
            m_moveArmed = true;
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_moveArmed && (mouse->buttons() & Qt::LeftButton)
            && (mouse->globalPos() - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance()) {
            // Once per press: the drag runs its own loop until the button is let go.
            m_moveArmed = false;
            onMoveFrame(mouse->globalPos());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        m_moveArmed = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void ViewFrame::onMoveFrame(const QPoint& globalPosition)
{
    if (m_view && !m_view->canMove())
        return;
    QPoint hotSpot = mapFromGlobal(globalPosition);
    QPixmap picture = grab();
    if (!picture.isNull() && (picture.width() > dragPixmapLimit || picture.height() > dragPixmapLimit)) {
        const QPixmap scaled =
            picture.scaled(dragPixmapLimit, dragPixmapLimit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const double ratio = double(scaled.width()) / picture.width();
        hotSpot = QPoint(int(hotSpot.x() * ratio), int(hotSpot.y() * ratio));
        picture = scaled;
    }
    QImage shaded(picture.size(), QImage::Format_ARGB32);
    shaded.fill(QColor(0, 0, 0, 125));
    if (!picture.isNull()) {
        QPainter painter(&shaded);
        painter.setOpacity(0.5);
        painter.drawPixmap(0, 0, picture);
    }

    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out << hotSpot;
    auto* mime = new QMimeData;
    mime->setData(frameMoveMimeType, data);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(shaded));
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

ViewFrame* ViewFrame::droppableSource(const QDropEvent* event) const
{
    // A drag of this type from another program has no source here.
    auto* source = qobject_cast<ViewFrame*>(event->source());
    if (!source || source == this || source->isAncestorOf(this))
        return nullptr;
    return source;
}

void ViewFrame::dragEnterEvent(QDragEnterEvent* event)
{
    const QRect area = m_view ? m_view->geometry() : contentsRect();
    const bool corners = !m_view || m_view->isDeviceView();
    DeviceIconDrag icon;
    if (readDeviceIconDrag(*event->mimeData(), icon)) {
        const ViewDevicePtr device = m_devices ? m_devices->findDevice(icon.type, icon.id) : ViewDevicePtr();
        const bool centre = device && m_view && m_view->acceptsDevice(device);
        m_targets->showTargets(area, corners, true, centre);
        event->accept();
        return;
    }
    if (!event->mimeData()->hasFormat(frameMoveMimeType)) {
        QFrame::dragEnterEvent(event);
        return;
    }
    if (ViewFrame* source = droppableSource(event)) {
        const bool sides = !m_overlay && source->viewWidget() && source->viewWidget()->isStandaloneView();
        m_targets->showTargets(area, corners, sides, false);
    }
    event->accept();
}

void ViewFrame::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    const bool ours = data->hasFormat(deviceIconMimeType) || (data->hasFormat(frameMoveMimeType) && droppableSource(event));
    if (ours && m_targets->updateHighlight(event->pos()) != DropRegion::None)
        event->accept();
    else
        event->ignore();
}

void ViewFrame::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_targets->hideTargets();
    event->accept();
}

void ViewFrame::dropEvent(QDropEvent* event)
{
    DeviceIconDrag icon;
    ViewFrame* source = event->mimeData()->hasFormat(frameMoveMimeType) ? droppableSource(event) : nullptr;
    if (readDeviceIconDrag(*event->mimeData(), icon)) {
        event->accept();
        dropDevice(icon.type, icon.id, event->pos());
    } else if (source) {
        event->accept();
        dropFrame(source, event->pos());
    } else {
        event->ignore();
    }
    m_targets->hideTargets();
}

namespace {

struct CornerAnchor {
    DropRegion region;
    OverlayAnchor anchor;
};

// A corner anchors the overlay there and keeps it to the opposite vertical edge.
const CornerAnchor cornerAnchors[] = {
    {DropRegion::TopLeft, {SideLeft, SideTop, SideBottom}},
    {DropRegion::TopRight, {SideRight, SideTop, SideBottom}},
    {DropRegion::BottomLeft, {SideLeft, SideBottom, SideTop}},
    {DropRegion::BottomRight, {SideRight, SideBottom, SideTop}},
};

} // namespace

void ViewFrame::dropDevice(int type, uint id, const QPoint& position)
{
    const DropRegion region = m_targets->regionAt(position);
    switch (region) {
    case DropRegion::Top: emit addDeviceView(type, id, this, SideTop); return;
    case DropRegion::Left: emit addDeviceView(type, id, this, SideLeft); return;
    case DropRegion::Right: emit addDeviceView(type, id, this, SideRight); return;
    case DropRegion::Bottom: emit addDeviceView(type, id, this, SideBottom); return;
    case DropRegion::Centre: emit addDeviceRenderer(type, id, this); return;
    default: break;
    }
    for (const CornerAnchor& corner : cornerAnchors)
        if (corner.region == region) {
            emit addDeviceOverlay(type, id, this, corner.anchor.horizontal, corner.anchor.vertical,
                                  corner.anchor.edge);
            return;
        }
}

void ViewFrame::dropFrame(ViewFrame* source, const QPoint& position)
{
    const DropRegion region = m_targets->regionAt(position);
    switch (region) {
    case DropRegion::Top: emit moveViewFrame(source, this, SideTop); return;
    case DropRegion::Left: emit moveViewFrame(source, this, SideLeft); return;
    case DropRegion::Right: emit moveViewFrame(source, this, SideRight); return;
    case DropRegion::Bottom: emit moveViewFrame(source, this, SideBottom); return;
    default: break;
    }
    for (const CornerAnchor& corner : cornerAnchors) {
        if (corner.region != region)
            continue;
        if (!source->isOverlay())
            source->resize(400, 300);
        else if (auto* host = qobject_cast<ViewFrame*>(source->parentWidget()))
            host->takeOverlay(source);
        source->setOverlay(true);
        onAddOverlay(source, corner.anchor.horizontal, corner.anchor.vertical, corner.anchor.edge);
        return;
    }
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
