/*
 * Wraps one view in a border with eight resize handles, a thin header and a centre that carries
 * overlay frames on top of the view. The centre is a stack of two pages, the view and the drop
 * regions, and the page on top tells the drag handlers whether regions are offered. A drag started
 * in onMoveFrame ends in another frame's dropEvent, which finds the region and either emits a
 * request or, for a frame dropped on a corner, attaches it itself. The frame and its view share
 * their lifetime: when either goes, the other follows.
 */
#include "views/ViewFrame.h"
#include "resources/ResourceImages.h"

#include "views/AnchorWidget.h"
#include "views/DeviceIconDrag.h"
#include "views/FrameDropTargets.h"
#include "views/ViewFrameMover.h"
#include "views/ViewFrameSizer.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace views {

// The payload is the hot spot, but the drop handlers here test only for the format and take the
// moved frame from the event's source.
const char* const frameMoveMimeType = "drag/view-frame-move";

namespace {

// Longest side of the picture shown under the cursor, in pixels.
constexpr int dragPixmapLimit = 400;
// These sizes both build the form and feed borderSize(), so the two stay in step.
constexpr int sideColumnWidth = 6;
constexpr int topSizerHeight = 3;
constexpr int bottomSizerHeight = 6;
constexpr int headerHeight = 6;
const QSize overlaySize(400, 300);
// The id selector confines the border to this one widget; a bare rule would pass it on to the
// widgets inside.
const char* const borderStyle = "QWidget#widget_ViewFrameBorder{border: 1px solid palette(light);}";

// One entry per handle, picked by index in buildForm. Index 0 has to stay the top handle and 1 the
// bottom one, because borderSize() reads their heights by those numbers.
struct SizerPlace {
    const char* name;
    Qt::Alignment direction;
    Qt::CursorShape cursor;
};

// In the order of the frame's sizer array.
const SizerPlace sizerPlaces[] = {
    {"widget_Top", Qt::AlignTop, Qt::SizeVerCursor},
    {"widget_Bottom", Qt::AlignBottom, Qt::SizeVerCursor},
    {"widget_Left", Qt::AlignLeft, Qt::SizeHorCursor},
    {"widget_Right", Qt::AlignRight, Qt::SizeHorCursor},
    {"widget_TopLeft", Qt::AlignTop | Qt::AlignLeft, Qt::SizeFDiagCursor},
    {"widget_BottomLeft", Qt::AlignBottom | Qt::AlignLeft, Qt::SizeBDiagCursor},
    {"widget_TopRight", Qt::AlignTop | Qt::AlignRight, Qt::SizeBDiagCursor},
    {"widget_BottomRight", Qt::AlignBottom | Qt::AlignRight, Qt::SizeFDiagCursor},
};

QVBoxLayout* column(QWidget* parent, const char* layoutName)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setObjectName(layoutName);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Our classes live in namespaces; a name given without one matches the class
// of that name in any namespace.
bool isOfClass(const QObject* object, const char* className)
{
    // Compares the exact class and not its bases. "Dial" matches views::Dial but not
    // views::SpeedDial, because the ending tested is "::Dial".
    const QByteArray name(object->metaObject()->className());
    const QByteArray wanted(className);
    return name == wanted || name.endsWith("::" + wanted);
}

// Asks isHidden and not isVisible: before the window is shown nothing is visible, yet only parts
// hidden on purpose should count as zero.
int shownHeight(const QWidget* w, int height)
{
    return w->isHidden() ? 0 : height;
}

} // namespace

ViewFrame::ViewFrame(QWidget* parent) : ViewFrame(nullptr, parent) {}

// The form has to be built first, since setViewWidget, showDropTargets and the connections all use
// its parts.
ViewFrame::ViewFrame(ViewWidget* view, QWidget* parent) : QFrame(parent)
{
    // Comes before buildForm, which loads an icon from the resources.
    resources::ensureImages();
    buildForm();
    setViewWidget(view);
    showDropTargets(false, false, false);
    connect(qApp, &QApplication::paletteChanged, this, &ViewFrame::onAppPaletteChanged);
    for (ViewFrameSizer* sizer : m_sizers) {
        connect(sizer, &ViewFrameSizer::resizeFrame, this, &ViewFrame::onResizeFrame);
        connect(sizer, &ViewFrameSizer::resizeFrameDone, this, &ViewFrame::onResizeFrameDone);
    }
    // A move can start from the header or from the page behind the view; both end in onMoveFrame.
    connect(m_header, &ViewFrameMover::moveFrame, this, &ViewFrame::onMoveFrame);
    connect(m_centrePage, &ViewFrameMover::moveFrame, this, &ViewFrame::onMoveFrame);
    m_centrePage->setCursor(Qt::ArrowCursor);
    // The view grid enables the handles it wants.
    onResizeEnabled(false);
}

// Nests the parts as border, then left column, middle and right column. The middle stacks top
// handle, header, centre and bottom handle. Spacing and margins are zero, so that borderSize() can
// add up the fixed sizes alone.
void ViewFrame::buildForm()
{
    setObjectName("ViewFrame");
    setWindowTitle(QStringLiteral("Frame"));
    resize(400, 288);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(20, 20);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setContextMenuPolicy(Qt::CustomContextMenu);

    m_actionClose = new QAction(QStringLiteral("Close"), this);
    m_actionClose->setObjectName("actionClose");
    m_actionClose->setToolTip(QStringLiteral("Close"));
    m_actionClose->setIcon(QIcon(QStringLiteral(":/icons/appbar.close.png")));
    // Connected by hand. A connectSlotsByName added to this class would connect the slot a second
    // time because of its name.
    connect(m_actionClose, &QAction::triggered, this, &ViewFrame::on_actionClose_triggered);

    auto* outer = new QHBoxLayout(this);
    outer->setObjectName("horizontalLayout_2");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_border = new QWidget(this);
    m_border->setObjectName("widget_ViewFrameBorder");
    m_border->setMinimumWidth(100);
    m_border->setStyleSheet(borderStyle);
    outer->addWidget(m_border);
    auto* columns = new QHBoxLayout(m_border);
    columns->setObjectName("horizontalLayout_3");
    columns->setSpacing(0);
    columns->setContentsMargins(0, 0, 0, 0);

    auto makeSizer = [this](QWidget* parent, int index) {
        auto* sizer = new ViewFrameSizer(parent);
        const SizerPlace& place = sizerPlaces[index];
        sizer->setObjectName(place.name);
        sizer->setDirection(place.direction);
        sizer->setCursor(place.cursor);
        // Each index from 0 to 7 has to be made once: later loops over m_sizers use the pointers
        // without a null test.
        m_sizers[static_cast<std::size_t>(index)] = sizer;
        return sizer;
    };
    auto makeSideColumn = [&](const char* name, const char* layoutName, int top, int middle, int bottom) {
        auto* side = new QWidget(m_border);
        side->setObjectName(name);
        side->setMinimumSize(sideColumnWidth, 0);
        side->setMaximumSize(sideColumnWidth, QWIDGETSIZE_MAX);
        QVBoxLayout* layout = column(side, layoutName);
        // The middle handle is fixed in width only and stretches with the column; the corner ones
        // are squares of 6 by 6.
        for (int index : {top, middle, bottom}) {
            ViewFrameSizer* sizer = makeSizer(side, index);
            if (index == middle)
                sizer->setFixedWidth(sideColumnWidth);
            else
                sizer->setFixedSize(sideColumnWidth, sideColumnWidth);
            layout->addWidget(sizer);
        }
        return side;
    };

    m_leftColumn = makeSideColumn("widget_LeftColumn", "verticalLayout_3", 4, 2, 5);
    columns->addWidget(m_leftColumn);

    auto* vertical = new QWidget(m_border);
    vertical->setObjectName("widget_Vertical");
    QVBoxLayout* verticalLayout = column(vertical, "verticalLayout");
    ViewFrameSizer* top = makeSizer(vertical, 0);
    top->setFixedHeight(topSizerHeight);
    top->setMouseTracking(false);
    verticalLayout->addWidget(top);

    m_header = new ViewFrameMover(vertical);
    m_header->setObjectName("widget_ToolBar");
    m_header->setFixedHeight(headerHeight);
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setObjectName("horizontalLayout");
    headerLayout->setSpacing(2);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    // Lets eventFilter see double clicks on the header.
    m_header->installEventFilter(this);
    verticalLayout->addWidget(m_header);

    m_stack = new QStackedWidget(vertical);
    m_stack->setObjectName("stackedWidget_Centre");
    m_centrePage = new ViewFrameMover(m_stack);
    m_centrePage->setObjectName("widget_CentrePage");
    m_centrePage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QVBoxLayout* pageLayout = column(m_centrePage, "verticalLayout_5");
    m_centre = new AnchorWidget(m_centrePage);
    m_centre->setObjectName("widget_Centre");
    pageLayout->addWidget(m_centre);
    // The order sets the page numbers used later: 0 is the view, 1 the drop regions.
    m_stack->addWidget(m_centrePage);
    m_targets = new FrameDropTargets(m_stack);
    m_stack->addWidget(m_targets);
    verticalLayout->addWidget(m_stack);

    ViewFrameSizer* bottom = makeSizer(vertical, 1);
    bottom->setFixedHeight(bottomSizerHeight);
    verticalLayout->addWidget(bottom);
    columns->addWidget(vertical);

    m_rightColumn = makeSideColumn("widget_RightColumn", "verticalLayout_4", 6, 3, 7);
    columns->addWidget(m_rightColumn);
}

// The base class deletes the children after this body has run and the frame's own members are
// gone, so a destroyed signal still connected would reach a half-destroyed frame.
ViewFrame::~ViewFrame()
{
    // The view goes with the frame's children; that is no reason to close again.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
}

QSize ViewFrame::sizeHint() const
{
    return QSize(400, 300);
}

// Matches the whole direction: asking for the top gives the top handle and not a corner. Returns
// null for a combination no handle has.
ViewFrameSizer* ViewFrame::sizer(Qt::Alignment direction) const
{
    for (ViewFrameSizer* s : m_sizers)
        if (s->direction() == direction)
            return s;
    return nullptr;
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
    // The style sheet is set after the property so that its selector already matches when Qt
    // evaluates it. The views--ViewFrame form is how Qt style sheets write views::ViewFrame.
    const QColor c = QApplication::palette().color(QPalette::Light).lighter(150);
    setStyleSheet(QStringLiteral("views--ViewFrame[highlighted=\"true\"]{ border: 2px solid %1; }")
                      .arg(c.name(QColor::HexArgb)));
}

// Setting the same sheet again makes Qt resolve palette(light) against the new palette.
void ViewFrame::onAppPaletteChanged(const QPalette&)
{
    m_border->setStyleSheet(borderStyle);
    emit paletteChanged();
}

void ViewFrame::setViewWidget(ViewWidget* view)
{
    // Returning early also keeps the signals below from being connected twice for the same view.
    if (m_view == view)
        return;
    if (m_view) {
        // The replaced view no longer closes the frame when it goes.
        disconnect(m_view, nullptr, this, nullptr);
    }
    // Set before fitToView at the end, because borderSize() asks m_view whether the header counts.
    m_view = view;
    m_centre->setBackgroundWidget(view);
    if (!view)
        return;
    if (view->hidesFrameHeader())
        m_header->hide();
    connect(view, &QObject::destroyed, this, &ViewFrame::onWidgetDestroyed);
    connect(view, &ViewWidget::sizeChanged, this, &ViewFrame::onSizeChanged);
    connect(view, &ViewWidget::visibilityChanged, this, &ViewFrame::onVisibilityChanged);
    // Carried over only when the view defines it; otherwise the frame's present value stays.
    const QVariant own = view->property(AnchorWidget::controlsOwnVisibility);
    if (own.isValid())
        setProperty(AnchorWidget::controlsOwnVisibility, own);
    fitToView(view);
}

// Takes over the view's size policy and, in a direction where it is Fixed, pins the frame to the
// view's maximum plus the decoration. With all decoration shown, a fixed view of at most 200 by
// 100 gives a frame of 212 by 115. Without a Fixed direction the frame's limits are left as they
// are.
void ViewFrame::fitToView(ViewWidget* view)
{
    if (!view)
        return;
    const QSizePolicy policy = view->sizePolicy();
    setSizePolicy(policy);
    const bool fixedWidth = policy.horizontalPolicy() == QSizePolicy::Fixed;
    const bool fixedHeight = policy.verticalPolicy() == QSizePolicy::Fixed;
    if (!fixedWidth && !fixedHeight)
        return;
    const QSize border = borderSize();
    // A view without a maximum of its own reports QWIDGETSIZE_MAX, and the border would push the
    // sum past what Qt accepts. The capped value, used as a fixed size, lifts both limits instead
    // of setting one, which setOverlay relies on.
    if (fixedWidth)
        setFixedWidth(int(std::min<qint64>(qint64(border.width()) + view->maximumWidth(), QWIDGETSIZE_MAX)));
    if (fixedHeight)
        setFixedHeight(int(std::min<qint64>(qint64(border.height()) + view->maximumHeight(), QWIDGETSIZE_MAX)));
    adjustSize();
    updateGeometry();
}

// Counts only parts that are not hidden. Everything shown gives a width of 6 + 6 = 12 and a height
// of 3 + 6 + 6 = 15; a view that hides the header brings the height down to 9.
QSize ViewFrame::borderSize() const
{
    const int width = (m_leftColumn->isHidden() ? 0 : sideColumnWidth) + (m_rightColumn->isHidden() ? 0 : sideColumnWidth);
    int height = shownHeight(m_sizers[0], topSizerHeight) + shownHeight(m_sizers[1], bottomSizerHeight);
    if (!(m_view && m_view->hidesFrameHeader()))
        height += shownHeight(m_header, headerHeight);
    return QSize(width, height);
}

// The reported size is ignored; fitToView reads the view's present policy and maximum.
void ViewFrame::onSizeChanged(QSize)
{
    if (m_view)
        fitToView(m_view);
}

void ViewFrame::onVisibilityChanged(bool isVisible)
{
    setVisible(isVisible);
}

void ViewFrame::setOverlayMargins(const QMargins& margins)
{
    m_centre->setContentsMargins(margins);
}

bool ViewFrame::overlaysShown() const
{
    return m_centre->overlaysVisible();
}

void ViewFrame::onShowOverlays(bool show)
{
    m_centre->setOverlaysVisible(show);
}

void ViewFrame::setOverlay(bool overlay)
{
    const bool changed = overlay != m_overlay;
    if (changed && overlay) {
        resize(overlaySize);
        // The host is not known yet, so the view is handed itself; onAddOverlay names the real
        // host later.
        if (m_view)
            m_view->onAttachedToView(m_view);
    } else if (changed && m_view) {
        // Through a fixed size and back, which drops the size the frame had as an overlay.
        m_view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        fitToView(m_view);
        m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        fitToView(m_view);
    }
    // An overlay refuses drops itself, so that Qt offers a drag above it to the frame it lies on.
    setAcceptDrops(!overlay);
    // Set before the signal, so that receivers already find the frame marked as an overlay.
    // Ceasing to be one is not signalled.
    m_overlay = overlay;
    if (changed && overlay)
        emit hasBecomeOverlay(this);
}

void ViewFrame::onAddOverlay(ViewFrame* overlay, int horizontal, int vertical)
{
    onAddOverlay(overlay, horizontal, vertical, SideLeft);
}

void ViewFrame::onAddOverlay(ViewFrame* overlay, int horizontal, int vertical, int edge)
{
    // A frame laid over itself or over a frame inside it would become its own ancestor.
    if (!overlay || overlay == this || overlay->isAncestorOf(this))
        return;
    // The overlay's view hears of its host before the frame is added, the host's view of the
    // overlay only afterwards. Either frame may be without a view.
    if (ViewWidget* overlayView = overlay->viewWidget())
        overlayView->onAttachedToView(m_view);
    m_centre->addWidget(overlay, horizontal, vertical, edge);
    if (m_view && overlay->viewWidget())
        m_view->onOverlayAttached(overlay->viewWidget());
}

void ViewFrame::takeOverlay(ViewFrame* overlay)
{
    m_centre->detachWidget(overlay);
}

// Goes through the layout's entries, because only they know the anchors; entries that are not
// frames are left out.
std::vector<ViewFrame::Overlay> ViewFrame::overlays() const
{
    std::vector<Overlay> found;
    for (int i = 0; i < m_centre->count(); ++i) {
        // What the layout reports for an overlay without an anchor.
        int horizontal = SideLeft, vertical = SideTop, edge = SideLeft;
        if (auto* frame = qobject_cast<ViewFrame*>(m_centre->getAnchor(i, &horizontal, &vertical, &edge)))
            found.push_back({frame, {horizontal, vertical, edge}});
    }
    return found;
}

// Skips frames that are closing or hold no view, so callers get no null pointers.
std::vector<ViewWidget*> ViewFrame::getOverlays() const
{
    std::vector<ViewWidget*> views;
    for (QObject* child : m_centre->children()) {
        auto* frame = qobject_cast<ViewFrame*>(child);
        if (frame && !frame->isClosing() && frame->viewWidget())
            views.push_back(frame->viewWidget());
    }
    return views;
}

// Returns the first match in child order, null if there is none. The class name is compared by
// isOfClass, so derived classes do not match.
ViewFrame* ViewFrame::findOverlayFrame(const char* className) const
{
    for (QObject* child : m_centre->children()) {
        auto* frame = qobject_cast<ViewFrame*>(child);
        if (frame && !frame->isClosing() && frame->viewWidget() && isOfClass(frame->viewWidget(), className))
            return frame;
    }
    return nullptr;
}

ViewWidget* ViewFrame::findOverlayView(const char* className) const
{
    ViewFrame* frame = findOverlayFrame(className);
    return frame ? frame->viewWidget() : nullptr;
}

void ViewFrame::onFrameEnabled(bool enabled)
{
    const QSizePolicy policy = m_view ? m_view->sizePolicy() : QSizePolicy();
    // A view of fixed size keeps its decoration, which its size counts on.
    if (m_view && policy.horizontalPolicy() == QSizePolicy::Fixed && policy.verticalPolicy() == QSizePolicy::Fixed)
        enabled = true;
    // Hides or shows the handles and columns, after which the frame has to be fitted again because
    // borderSize() has changed. A view fixed only in width, at 200, has a frame 212 wide with
    // decoration and 200 without.
    for (ViewFrameSizer* sizer : m_sizers)
        sizer->setVisible(enabled);
    m_leftColumn->setVisible(enabled);
    m_rightColumn->setVisible(enabled);
    if (m_view) {
        m_header->setVisible(enabled && !m_view->hidesFrameHeader());
        fitToView(m_view);
    }
}

void ViewFrame::onResizeEnabled(bool enable)
{
    for (ViewFrameSizer* sizer : m_sizers)
        sizer->setEnabled(enable);
}

// With the frame pinned left and top and free to grow both ways, only the right, bottom and bottom
// right handles work. A centre anchor equals neither edge, so both sides in that direction stay
// usable.
void ViewFrame::onSetLayoutAnchor(Qt::AnchorPoint horizontal, Qt::AnchorPoint vertical)
{
    const bool widthFree = sizePolicy().horizontalPolicy() != QSizePolicy::Fixed;
    const bool heightFree = sizePolicy().verticalPolicy() != QSizePolicy::Fixed;
    // A handle is usable when its frame may grow that way and the edge it
    // moves is not the one pinned to the anchor.
    for (ViewFrameSizer* sizer : m_sizers) {
        const Qt::Alignment d = sizer->direction();
        bool enable = true;
        // A corner handle has both a vertical and a horizontal part and has to pass both tests.
        if (d & Qt::AlignVertical_Mask)
            enable = enable && heightFree && vertical != ((d & Qt::AlignTop) ? Qt::AnchorTop : Qt::AnchorBottom);
        if (d & Qt::AlignHorizontal_Mask)
            enable = enable && widthFree && horizontal != ((d & Qt::AlignLeft) ? Qt::AnchorLeft : Qt::AnchorRight);
        sizer->setEnabled(enable);
    }
}

// The offset is a change in size whichever handle sent it, so the direction is not needed. A
// result of 10 or less in either direction is dropped and the frame keeps its last size; 11 is
// accepted.
void ViewFrame::onResizeFrame(Qt::Alignment, QSize offset)
{
    const QSize wanted = size() + offset;
    if (wanted.isEmpty() || !wanted.isValid() || wanted.width() <= 10 || wanted.height() <= 10)
        return;
    // Fixed while the drag lasts, so that a layout cannot stretch the frame back;
    // onResizeFrameDone lets go again.
    setFixedSize(wanted);
}

void ViewFrame::onResizeFrameDone()
{
    // The widget size maximum as a fixed size lets go of both limits.
    setFixedSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QWidget* parent = parentWidget())
        if (parent->layout())
            parent->layout()->update();
}

// Tells whether the header was hidden on purpose, so the answer holds even before the window is
// shown.
bool ViewFrame::headerShown() const
{
    return !m_header->isHidden();
}

// Calls itself for each overlay, so overlays on overlays are kept too, each with its anchor. A
// frame without a view saves its size and overlays but no widget settings.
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

// Applies the size alone; the saved widget settings and overlays are not touched here.
void ViewFrame::loadSize(const SavedFrame& saved)
{
    resize(saved.width, saved.height);
}

bool ViewFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonDblClick) {
        emit maximiseRequested(this);
        // Keeps the double click from reaching the header as well.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void ViewFrame::on_actionClose_triggered(bool)
{
    onCloseViewFrame();
}

// Hides the frame at once but deletes it only when control is back in the event loop, because the
// call may come from the frame's own close action, which goes with it.
void ViewFrame::onCloseViewFrame()
{
    close();
    deleteLater();
}

void ViewFrame::onWidgetDestroyed()
{
    // Runs while the view is being destroyed (no longer a view): overlay
    // searches skip this frame from now on.
    m_viewDestroyed = true;
    // Cleared so that neither close() nor the destructor reaches for an object that is already
    // going.
    m_view = nullptr;
    close();
    deleteLater();
}

// Starts a drag with a dimmed picture of the frame. The call blocks in exec until the drop, and
// the frame dropped on does the moving, so the result is not looked at.
void ViewFrame::onMoveFrame(const QPoint& globalPosition)
{
    if (m_view && !m_view->canMove())
        return;
    QPoint hotSpot = mapFromGlobal(globalPosition);
    QPixmap picture = grab();
    if (!picture.isNull() && (picture.width() > dragPixmapLimit || picture.height() > dragPixmapLimit)) {
        const QPixmap scaled =
            picture.scaled(dragPixmapLimit, dragPixmapLimit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The hot spot has to shrink with the picture, or the cursor would sit at the wrong place
        // on it. An 800 by 600 frame becomes 400 by 300, the ratio is 0.5, and a grip at (200,
        // 100) moves to (100, 50).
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
    // Passing this makes the frame the event's source(), from which droppableSource gets it back.
    // The drag takes over the mime data and Qt disposes of the drag, so neither is deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(shaded));
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void ViewFrame::showDropTargets(bool show, bool showCentre, bool showSides)
{
    // QStackedWidget does not offer the stacking mode itself, but its layout is a QStackedLayout,
    // which does.
    auto* stacked = static_cast<QStackedLayout*>(m_stack->layout());
    if (!show) {
        stacked->setStackingMode(QStackedLayout::StackOne);
        m_stack->setCurrentIndex(0);
        m_stack->setStyleSheet(QString());
        return;
    }
    // Corners stand for overlays and are offered over device views and empty frames. An overlay
    // offers no sides, whatever the caller asks.
    const bool corners = !m_view || m_view->isDeviceView();
    m_targets->setShownRegions(corners, showSides && !m_overlay, showCentre);
    // Keeps the view visible beneath the regions; stacking one page at a time would hide it.
    stacked->setStackingMode(QStackedLayout::StackAll);
    m_stack->setCurrentIndex(1);
    m_stack->setStyleSheet(QStringLiteral("QStackedWidget#stackedWidget_Centre:hover{border: 1px solid palette(highlight);}"));
    // Regions are tested against their geometry right away, before a paint.
    m_targets->setGeometry(m_stack->rect());
    // Places the regions now instead of at the next event loop pass.
    m_targets->layout()->activate();
}

QPoint ViewFrame::inTargets(const QPoint& framePosition) const
{
    return m_targets->mapFrom(this, framePosition);
}

// Also refuses a frame dropped on itself or on an overlay it contains.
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
    DeviceIconDrag icon;
    if (readDeviceIconDrag(*event->mimeData(), icon)) {
        // Without a device list, or with a device not in it, this is null: the centre is then not
        // offered, but corners and sides still are.
        const ViewDevicePtr device = m_devices ? m_devices->findDevice(icon.type, icon.id) : ViewDevicePtr();
        if (!m_view || m_view->isDeviceView())
            showDropTargets(true, device && m_view && m_view->acceptsDevice(device), true);
        // Accepted even when no regions are shown, since Qt sends no move events after a refused
        // enter; dragMoveEvent then decides by position.
        event->accept();
        return;
    }
    if (!event->mimeData()->hasFormat(frameMoveMimeType)) {
        QFrame::dragEnterEvent(event);
        return;
    }
    // A dragged frame is never offered the centre, and the sides only if its view can stand alone.
    if (ViewFrame* source = droppableSource(event))
        showDropTargets(true, false, source->viewWidget() && source->viewWidget()->isStandaloneView());
    event->accept();
}

void ViewFrame::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    const bool ours = data->hasFormat(deviceIconMimeType) || (data->hasFormat(frameMoveMimeType) && droppableSource(event));
    // Page 1 on top means regions are offered. The drag is accepted only above one of them, and
    // the highlight follows in the same call.
    if (ours && m_stack->currentIndex() == 1 && m_targets->updateHighlight(inTargets(event->pos())) != DropRegion::None)
        event->accept();
    else
        event->ignore();
}

void ViewFrame::dragLeaveEvent(QDragLeaveEvent* event)
{
    showDropTargets(false, false, false);
    event->accept();
}

void ViewFrame::dropEvent(QDropEvent* event)
{
    DeviceIconDrag icon;
    ViewFrame* source = event->mimeData()->hasFormat(frameMoveMimeType) ? droppableSource(event) : nullptr;
    // Read before the regions are hidden at the end. Without them the drop is taken but nothing
    // happens.
    const bool shown = m_stack->currentIndex() == 1;
    if (readDeviceIconDrag(*event->mimeData(), icon)) {
        event->accept();
        if (shown)
            dropDevice(icon.type, icon.id, event->pos());
    } else if (source) {
        event->accept();
        if (shown)
            dropFrame(source, event->pos());
    } else {
        event->ignore();
    }
    // Comes last, because dropDevice and dropFrame still need the regions in place to look up the
    // position.
    showDropTargets(false, false, false);
}

namespace {

struct CornerAnchor {
    DropRegion region;
    OverlayAnchor anchor;
};

// A corner anchors the overlay there and stacks further ones towards the
// opposite vertical edge.
const CornerAnchor cornerAnchors[] = {
    {DropRegion::TopLeft, {SideLeft, SideTop, SideBottom}},
    {DropRegion::TopRight, {SideRight, SideTop, SideBottom}},
    {DropRegion::BottomLeft, {SideLeft, SideBottom, SideTop}},
    {DropRegion::BottomRight, {SideRight, SideBottom, SideTop}},
};

} // namespace

// Only asks for the result by signal: a side gives a view beside this one, the centre a renderer
// in it, a corner an overlay. A position outside the regions emits nothing.
void ViewFrame::dropDevice(int type, uint id, const QPoint& position)
{
    const DropRegion region = m_targets->regionAt(inTargets(position));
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

// Side drops are passed on as a request, whereas a corner drop is carried out here. The centre
// matches neither the switch nor the table, so nothing is done.
void ViewFrame::dropFrame(ViewFrame* source, const QPoint& position)
{
    const DropRegion region = m_targets->regionAt(inTargets(position));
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
        // Read before m_overlay is set below. A frame that was an overlay already keeps its size
        // and just changes its place; one coming from the grid gets the overlay size and has its
        // view told.
        const bool becomesOverlay = !source->isOverlay();
        if (becomesOverlay) {
            source->resize(overlaySize);
            if (source->viewWidget())
                source->viewWidget()->onAttachedToView(source->viewWidget());
        }
        source->setAcceptDrops(false);
        source->m_overlay = true;
        // Announced before it moves, so that the grid lets go of its cell first.
        emit source->hasBecomeOverlay(source);
        // Its view then learns the view it now lies over, as an overlay the grid
        // adds does: a sensor's view dropped over another's takes over from it.
        if (becomesOverlay && source->viewWidget())
            source->viewWidget()->onAttachedToView(m_view);
        m_centre->addWidget(source, corner.anchor.horizontal, corner.anchor.vertical, corner.anchor.edge);
        return;
    }
}

} // namespace views
