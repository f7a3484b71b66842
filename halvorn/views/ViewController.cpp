/*
 * Keeps view frames in a grid model, m_grid, and mirrors that model into a QGridLayout. A frame is
 * first adopted, which gives it an id, then placed in the model; applyGrid lays the model out, and
 * settle reads the pixel geometry back into it and informs the frames. Maximising swaps m_grid for
 * a one-cell grid and parks the full one in m_beforeMaximise, so code that needs the whole
 * arrangement has to choose between the two. Selection runs alongside: a mouse press seen by the
 * event filter picks a view, and zoom actions and shortcuts from the controls bar are sent to it
 * or its device.
 */
#include "views/ViewController.h"

#include "framework/base/DeviceFactory.h"

#include "views/DeviceIconDrag.h"
#include "views/ViewControls.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>

#include <QDragEnterEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QMouseEvent>

namespace views {

namespace {
constexpr int frameSpacing = 6;
}

ViewController::ViewController(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    // Without tracking, move events arrive only while a button is held, and the split cursor could
    // not follow a hovering mouse.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_spacing.horizontal = frameSpacing;
    m_spacing.vertical = frameSpacing;
    // There are no frames yet, so this only installs an empty layout. Other methods use layout()
    // without a null check and depend on it.
    applyGrid();
    m_controls = new ViewControls;
    connect(m_controls, &ViewControls::zoomActionTriggered, this, &ViewController::onZoomActionTriggered);
    connect(m_controls, &ViewControls::keyboardShortcutTriggered, this,
            &ViewController::onKeyboardShortcutTriggered);
}

ViewController::~ViewController()
{
    // Frames and views go with the widget, after this object's own members:
    // their destruction must not call back into it.
    m_clearing = true;
    // Null signal and slot drop all connections from the frame to this object, including the
    // lambdas, because those were connected with this as their context.
    for (const auto& [id, frame] : m_frames)
        if (frame)
            disconnect(frame, nullptr, this, nullptr);
    // Frames already removed from the grid but not yet deleted are children too.
    for (ViewFrame* frame : findChildren<ViewFrame*>())
        disconnect(frame, nullptr, this, nullptr);
    for (ViewWidget* view : findChildren<ViewWidget*>())
        disconnect(view, nullptr, this, nullptr);
    // A bar that was given a parent is deleted by that parent; m_controls is a QPointer and reads
    // null if that has already happened.
    if (m_controls && !m_controls->parent())
        delete m_controls.data();
}

void ViewController::setDeviceList(const ViewDeviceList* devices)
{
    // Only the pointer is kept, so the list has to stay alive until another one, or null, is set.
    m_devices = devices;
    for (const auto& [id, frame] : m_frames)
        if (frame)
            frame->setDeviceList(devices);
}

// An id does not prove that a frame is in the grid: a grid frame that became an overlay keeps its
// entry in m_frames. Code that needs a placed frame asks m_grid.contains as well.
FrameId ViewController::idOf(const ViewFrame* frame) const
{
    for (const auto& [id, f] : m_frames)
        if (f == frame)
            return id;
    return noFrame;
}

ViewFrame* ViewController::createFrame(ViewWidget* view)
{
    auto* frame = new ViewFrame(this);
    // The view goes in before adopt, which connects whatever view the frame holds at that moment.
    if (view)
        frame->setViewWidget(view);
    adopt(frame);
    return frame;
}

// May be called again for a frame that is already known; then only the resizable flag is
// refreshed. That early return also keeps the lambdas below from being connected twice, since
// Qt::UniqueConnection does not work with lambdas.
void ViewController::adopt(ViewFrame* frame)
{
    // A frame of fixed size in either direction is never grown over empty
    // cells nor grown into; its policy is read again each time it is placed.
    const QSizePolicy policy = frame->sizePolicy();
    const bool resizable = policy.horizontalPolicy() != QSizePolicy::Fixed && policy.verticalPolicy() != QSizePolicy::Fixed;
    if (const FrameId known = idOf(frame); known != noFrame) {
        m_grid.setResizable(known, resizable);
        return;
    }
    const FrameId id = m_nextId++;
    m_grid.setResizable(id, resizable);
    m_frames[id] = frame;
    frame->setParent(this);
    connectView(frame->viewWidget());
    // The id is captured instead of the frame: when destroyed is emitted the QPointer in m_frames
    // is already null, so idOf could no longer find the entry.
    connect(frame, &QObject::destroyed, this, [this, id] { forget(id); });
    connect(frame, &ViewFrame::maximiseRequested, this, [this](ViewFrame* f) { maximiseView(!isMaximised(), f); });
    connect(frame, &ViewFrame::moveViewFrame, this, &ViewController::onMoveView, Qt::UniqueConnection);
    connect(frame, &ViewFrame::hasBecomeOverlay, this, &ViewController::onViewHasBecomeOverlay,
            Qt::UniqueConnection);
    connect(frame, &ViewFrame::addDeviceView, this, &ViewController::onAddDeviceView, Qt::UniqueConnection);
    connect(frame, &ViewFrame::addDeviceOverlay, this, &ViewController::onAddDeviceOverlay, Qt::UniqueConnection);
    connect(frame, &ViewFrame::addDeviceRenderer, this, &ViewController::onAddDeviceRenderer,
            Qt::UniqueConnection);
    frame->setDeviceList(m_devices);
    connectFrameMenu(frame);
    connect(frame, &ViewFrame::paletteChanged, this, [this, frame] {
        if (frame->viewWidget() && frame->viewWidget() == selectedView())
            setViewHighlighted(selectedView(), true);
    });
}

// Runs twice for a frame taken out by removeFrame: once at once, and again when the deferred
// deletion emits destroyed. The second run finds neither an entry nor a rectangle and changes
// nothing.
void ViewController::forget(FrameId id)
{
    m_frames.erase(id);
    // While clearing, the grid is dropped as a whole; closing the gap after each frame would lay
    // out frames that are about to go.
    if (m_clearing)
        return;
    // The maximised frame went: the others come back rather than leave an empty area.
    if (m_grid.contains(id) && m_beforeMaximise.contains(id)) {
        // The entry must already be gone from m_frames, because restoreFromMaximised drops the
        // grid items that have no entry there.
        restoreFromMaximised();
        refreshFrames();
        return;
    }
    // A frame hidden behind a maximised one has no rectangle in the one-cell m_grid, so nothing
    // happens now; it leaves the saved grid when that is restored.
    if (const auto rect = m_grid.rectOf(id)) {
        m_grid.take(id);
        m_grid.fillVacated(*rect);
        m_grid.compact();
        applyGrid();
        settle();
    }
}

void ViewController::insertFrameAtEdge(ViewFrame* frame, Side location)
{
    adopt(frame);
    m_grid.insertAtEdge(idOf(frame), location);
    frame->show();
    applyGrid();
    settle();
}

void ViewController::insertFrameBeside(ViewFrame* frame, ViewFrame* anchor, Side side)
{
    adopt(frame);
    // When the grid refuses the place, the frame stays adopted but is neither placed nor shown by
    // this call.
    if (!m_grid.insertBeside(idOf(frame), anchor ? idOf(anchor) : noFrame, side))
        return;
    frame->show();
    applyGrid();
    settle();
}

void ViewController::moveFrame(ViewFrame* frame, ViewFrame* anchor, Side side)
{
    const FrameId id = idOf(frame);
    // The centre sides mean an overlay, not a neighbouring cell. They are turned down before the
    // take below, or the frame would lose its cell without getting a new one.
    if (id == noFrame || frame == anchor || side == SideHCentre || side == SideVCentre)
        return;
    // The rectangle is read before the take, since fillVacated needs the cells the frame is about
    // to leave.
    if (const auto rect = m_grid.rectOf(id)) {
        m_grid.take(id);
        m_grid.fillVacated(*rect);
    }
    insertFrameBeside(frame, anchor, side);
}

// Does nothing for a frame that is not an overlay, so insertFrameAtPoint can call it for either
// kind.
void ViewController::detachOverlay(ViewFrame* frame)
{
    if (!frame->isOverlay())
        return;
    if (ViewFrame* host = ViewWidget::getViewFrame(frame))
        host->takeOverlay(frame);
    frame->setOverlay(false);
}

void ViewController::onMoveView(ViewFrame* frame, ViewFrame* anchor, int side)
{
    if (!frame || frame == anchor)
        return;
    if (m_grid.contains(idOf(frame))) {
        moveFrame(frame, anchor, static_cast<Side>(side));
        return;
    }
    if (!frame->isOverlay() || side == SideHCentre || side == SideVCentre)
        return;
    // On success the overlay has been dealt with and must not be inserted into the grid as well.
    if (replaceOverlayByFullView(frame, anchor, side))
        return;
    detachOverlay(frame);
    insertFrameBeside(frame, anchor, static_cast<Side>(side));
}

void ViewController::onViewHasBecomeOverlay(ViewFrame* frame)
{
    const FrameId id = idOf(frame);
    if (!m_grid.contains(id))
        return;
    // Only the place in the grid is given up. The entry in m_frames and its connections stay, so
    // the frame keeps its id if it is later dragged back into the grid.
    m_grid.take(id);
    m_grid.compact();
    applyGrid();
    settle();
}

void ViewController::insertFrameAtPoint(ViewFrame* frame, const QPoint& point)
{
    if (!frame)
        return;
    detachOverlay(frame);
    adopt(frame);
    auto* layout = static_cast<QGridLayout*>(this->layout());
    // The place used when the point hits no cell: a new column at the right of the first row. With
    // three columns that is row 0, column 3; in an empty grid it is row 0, column 0.
    DropPlacement place{0, m_grid.itemCount() > 0 ? m_grid.columnCount() : 0, Shift::Columns};
    bool found = false;
    for (int row = 0; row < m_grid.rowCount() && !found; ++row)
        for (int column = 0; column < m_grid.columnCount() && !found; ++column) {
            // A cell's rectangle leaves out the spacing and margins, so a drop on a gap matches no
            // cell and keeps the default place.
            const QRect cell = layout->cellRect(row, column);
            if (!cell.isValid() || !cell.contains(point))
                continue;
            found = true;
            // For a frame that spans several cells, the drop is compared with the centre of the
            // whole frame, not of the cell under the point.
            ViewFrame* occupant = frameAt(row, column);
            place = placementForDrop(row, column, occupant != nullptr, point,
                                     occupant ? occupant->geometry().center() : QPoint());
        }
    m_grid.insertAt(idOf(frame), place.row, place.column, place.shift);
    frame->show();
    applyGrid();
    settle();
}

void ViewController::removeFrame(ViewFrame* frame)
{
    const FrameId id = idOf(frame);
    if (id == noFrame)
        return;
    frame->hide();
    // The frame may be asking from inside one of its own handlers.
    frame->deleteLater();
    // Called now and not left to the destroyed signal, so that the neighbours close the gap before
    // control returns to the event loop.
    forget(id);
    // The selection moves on now, among the frames shown from now on, not
    // when the view is finally destroyed.
    if (selectedView() && frame->isAncestorOf(selectedView())) {
        // Cleared first, so that selectFirstView does not touch the highlight of the frame that is
        // going away.
        m_selected = nullptr;
        selectFirstView();
    }
}

void ViewController::clearGrid()
{
    m_clearing = true;
    // Each deletion emits destroyed, and forget then erases from m_frames. Looping over a separate
    // map keeps those calls from invalidating the iterator.
    const auto frames = std::move(m_frames);
    m_frames.clear();
    // An overlay with an entry of its own may already have gone with its host; its QPointer then
    // reads null, and deleting null does nothing.
    for (const auto& [id, frame] : frames)
        delete frame.data();
    m_clearing = false;
    m_grid.clear();
    m_maximised = nullptr;
    m_beforeMaximise = GridModel();
    applyGrid();
}

ViewFrame* ViewController::frameAt(int row, int column) const
{
    const auto f = m_frames.find(m_grid.itemAt(row, column));
    return f == m_frames.end() ? nullptr : f->second.data();
}

// The frames in grid item order, which decides what selectFirstView and the fallback of
// maximiseView pick. While maximised, the list holds just the maximised frame.
std::vector<ViewFrame*> ViewController::frames() const
{
    std::vector<ViewFrame*> result;
    for (const auto& item : m_grid.items())
        if (const auto f = m_frames.find(item.id); f != m_frames.end() && f->second)
            result.push_back(f->second);
    return result;
}

// Builds a new layout each time, because a QGridLayout never gives up rows or columns it once had,
// and their stretches would linger. Deleting the layout leaves the frames alive, but a layout
// pointer fetched before this call is dangling afterwards.
void ViewController::applyGrid()
{
    delete layout();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(m_spacing.margins);
    grid->setHorizontalSpacing(m_spacing.horizontal);
    grid->setVerticalSpacing(m_spacing.vertical);
    for (const auto& item : m_grid.items()) {
        const auto f = m_frames.find(item.id);
        if (f == m_frames.end() || !f->second)
            continue;
        const CellRect& r = item.rect;
        grid->addWidget(f->second, r.row, r.column, r.rowSpan, r.columnSpan);
        // This also brings back the frames that maximiseView hid.
        f->second->show();
    }
    for (int row = 0; row < m_grid.rowCount(); ++row)
        grid->setRowStretch(row, m_grid.rowStretch(row));
    for (int column = 0; column < m_grid.columnCount(); ++column)
        grid->setColumnStretch(column, m_grid.columnStretch(column));
}

void ViewController::settle()
{
    rebuildGridFromGeometry();
    refreshFrames();
}

void ViewController::rebuildGridFromGeometry()
{
    // Before the first resize the widget has no real size, and a maximised frame's geometry says
    // nothing about the cells of the others.
    if (!m_geometryKnown || m_maximised)
        return;
    // Qt would otherwise lay the frames out later, from a posted event, and the geometries read
    // below would still be those from before the change.
    layout()->setGeometry(rect());
    std::map<FrameId, QRect> geometry;
    for (const auto& item : m_grid.items())
        if (const auto f = m_frames.find(item.id); f != m_frames.end() && f->second)
            geometry[item.id] = f->second->geometry();
    m_grid = rebuildFromGeometry(m_grid, geometry, m_spacing);
    // The rebuilt model may have other rows and columns than the installed layout, so it is laid
    // out again.
    applyGrid();
}

void ViewController::refreshFrames()
{
    // The full grid is counted even while one frame is maximised: with four frames and one
    // maximised, n is 4, and the frame on show is still told that it has company.
    const int n = m_maximised ? m_beforeMaximise.itemCount() : m_grid.itemCount();
    layout()->setContentsMargins(m_spacing.margins);
    for (ViewFrame* frame : frames())
        frame->onFrameEnabled(n > 1);
    emit controllerShowingViews(n);
    updateGeometry();
}

void ViewController::maximiseView(bool maximise, ViewFrame* frame)
{
    // Asking to maximise while a frame is already maximised does nothing, even for a different
    // frame; the grid has to be restored first.
    if (maximise == isMaximised())
        return;
    if (maximise) {
        if (!frame)
            frame = frameOfSelectedView();
        if (!frame) {
            const auto all = frames();
            frame = all.empty() ? nullptr : all.front();
        }
        // Overlays are turned away here, since they have no cell in the grid.
        if (!frame || idOf(frame) == noFrame || !m_grid.contains(idOf(frame)))
            return;
        if (isSelectableView(frame->viewWidget()))
            selectView(frame->viewWidget());
        // Keep the proportions so that restoring brings the same grid back.
        m_beforeMaximise = m_grid;
        m_maximised = frame;
        GridModel alone;
        alone.place(idOf(frame), {0, 0, 1, 1});
        for (ViewFrame* other : frames())
            if (other != frame)
                other->hide();
        // The selection above may have drawn the border while the other frames were still shown.
        frame->setHighlighted(false);
        m_grid = alone;
        applyGrid();
    } else {
        restoreFromMaximised();
    }
    refreshFrames();
}

void ViewController::restoreFromMaximised()
{
    m_maximised = nullptr;
    m_grid = m_beforeMaximise;
    // Frames removed while maximised have left the saved grid too.
    for (const auto& item : m_beforeMaximise.items())
        if (m_frames.find(item.id) == m_frames.end())
            m_grid.take(item.id);
    m_grid.compact();
    for (int r = 0; r < m_beforeMaximise.rowCount(); ++r)
        m_grid.setRowStretch(r, m_beforeMaximise.rowStretch(r));
    for (int c = 0; c < m_beforeMaximise.columnCount(); ++c)
        m_grid.setColumnStretch(c, m_beforeMaximise.columnStretch(c));
    m_beforeMaximise = GridModel();
    applyGrid();
    // Comes after applyGrid has shown the frames again; before that the others would count as
    // hidden and the border would be left off.
    setViewHighlighted(selectedView(), true);
}

void ViewController::saveLayout(ptree& node) const
{
    // The state of being maximised is not saved: the full grid from before is written instead. It
    // may still list frames removed since then, which the loop skips.
    const GridModel& grid = m_maximised ? m_beforeMaximise : m_grid;
    SavedLayout layout;
    for (const auto& item : grid.items()) {
        const auto f = m_frames.find(item.id);
        if (f == m_frames.end() || !f->second)
            continue;
        layout.cells.push_back({item.rect, f->second->saved()});
    }
    for (int r = 0; r < grid.rowCount(); ++r)
        layout.rowStretches.push_back(grid.rowStretch(r));
    for (int c = 0; c < grid.columnCount(); ++c)
        layout.columnStretches.push_back(grid.columnStretch(c));
    writeLayout(node, layout);
}

ViewWidget* ViewController::makeView(const std::string& type)
{
    if (m_factory)
        return m_factory(type, this);
    QWidget* made = gui::createViewWidget(QString::fromStdString(type), this);
    auto* view = qobject_cast<ViewWidget*>(made);
    // A widget that is not a ViewWidget is of no use here, and nobody else would delete it soon,
    // as it is a child of this controller.
    if (made && !view)
        delete made;
    return view;
}

// Calls itself for overlays, which can hold overlays of their own. False means the frame got no
// view, and the caller then deletes it.
bool ViewController::fillFrame(ViewFrame* frame, const SavedFrame& saved)
{
    if (saved.widget) {
        const std::string type = saved.widget->get<std::string>("type", "");
        // The positioning status bar only makes sense with live data.
        const bool live = m_source ? m_source->liveData() : m_liveData;
        if (type == "zephalnav_statusbar" && !live)
            return false;
        if (ViewWidget* view = makeView(type)) {
            // loadSettings takes the list by reference, so a missing list is replaced by one that
            // finds no device.
            struct NoDevices : ViewDeviceList {
                ViewDevicePtr findDevice(int, unsigned) const override { return {}; }
            } none;
            view->loadSettings(*saved.widget, m_devices ? *m_devices : none);
            frame->setViewWidget(view);
            followDeviceRemoval(view);
        }
    }
    for (const SavedOverlay& o : saved.overlays) {
        auto* overlay = new ViewFrame(frame);
        overlay->loadSize(o.frame);
        if (fillFrame(overlay, o.frame)) {
            overlay->setOverlay(true);
            frame->onAddOverlay(overlay, o.anchor.horizontal, o.anchor.vertical, o.anchor.edge);
            // Overlays made here are not adopted, so their views are connected separately; grid
            // frames get this from adopt.
            connectView(overlay->viewWidget());
            if (overlay->viewWidget()->isHidden())
                overlay->hide();
        } else {
            delete overlay;
        }
    }
    return frame->viewWidget() != nullptr;
}

void ViewController::reportLoadProgress(int percent)
{
    if (percent == 100)
        emit notification(0, QString(), -1);
    else
        emit notification(0, QStringLiteral("Loading project..."), percent);
}

void ViewController::loadLayout(const ptree& node)
{
    emit notification(0, QStringLiteral("Loading project..."), 0);
    clearGrid();
    const LayoutReadResult read = readLayout(node);
    bool loaded = false;
    if (read.status == LayoutReadStatus::Loaded) {
        const int n = static_cast<int>(read.layout.cells.size());
        int k = 0;
        for (const SavedCell& cell : read.layout.cells) {
            auto* frame = new ViewFrame(this);
            frame->loadSize(cell.frame);
            // Adopted only once filled, because adopt connects the frame's view. A frame that
            // fails is deleted without ever having had an id.
            if (fillFrame(frame, cell.frame)) {
                adopt(frame);
                m_grid.place(idOf(frame), cell.cell);
            } else {
                delete frame;
            }
            // Cells that failed count too, so the last call has k equal to n.
            reportLoadProgress(loadProgressPercent(++k, n));
        }
        for (std::size_t i = 0; i < read.layout.rowStretches.size(); ++i)
            m_grid.setRowStretch(static_cast<int>(i), read.layout.rowStretches[i]);
        for (std::size_t i = 0; i < read.layout.columnStretches.size(); ++i)
            m_grid.setColumnStretch(static_cast<int>(i), read.layout.columnStretches[i]);
        // Needed for a layout without cells, where the loop never runs and the message from the
        // start would remain.
        emit notification(0, QString(), -1);
        loaded = true;
    }
    if (!loaded) {
        clearGrid();
        if (m_defaultLayout)
            m_defaultLayout();
        else
            buildDefaultLayout();
    }
    // Told after the default layout is built: its own progress would clear
    // the notification line before the user could read the failure.
    if (read.status == LayoutReadStatus::Failed)
        emit notification(2, QStringLiteral("Saved layout failed to load."), -1);
    // Applied directly instead of through settle, which would first pass the stretches just read
    // through rebuildFromGeometry.
    applyGrid();
    refreshFrames();
    hostOverlaysOnPassiveViews();
    // Connecting the views has selected device views one after another as they were loaded, so the
    // choice is made again here, from the first frame on.
    selectFirstView();
}

// m_hit is more than the cursor's shape: a drag takes its line from it. It is refreshed on a press
// and on moves without the left button, so it stays fixed for the whole drag.
void ViewController::updateSplitCursor(const QPoint& point)
{
    m_hit = hitSplit(m_grid, rect(), m_spacing, point);
    switch (m_hit.cursor) {
    case SplitCursor::Arrow: setCursor(Qt::ArrowCursor); break;
    case SplitCursor::SplitV: setCursor(Qt::SplitVCursor); break;
    case SplitCursor::SplitH: setCursor(Qt::SplitHCursor); break;
    }
}

void ViewController::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_maximised)
        return;
    m_lastGlobal = event->globalPos();
    m_dragging = true;
    // Brings the model in step with the pixels before the hit test, because the row and column
    // stored in m_hit have to stay valid for the drag that follows.
    rebuildGridFromGeometry();
    updateSplitCursor(event->pos());
}

void ViewController::mouseMoveEvent(QMouseEvent* event)
{
    // A move event reports held buttons through buttons(); its button() is always Qt::NoButton.
    if (!(event->buttons() & Qt::LeftButton)) {
        updateSplitCursor(event->pos());
        return;
    }
    if (!m_dragging || m_hit.row < 0 || m_hit.row >= m_grid.rowCount() || m_hit.column < 0
        || m_hit.column >= m_grid.columnCount())
        return;
    // Each step is relative to the last event, not to the press: a pointer going from y 300 to 308
    // and then to 311 gives 8 and then 3.
    const QPoint delta = event->globalPos() - m_lastGlobal;
    const bool moved = m_hit.rowLine ? m_grid.dragGridLine(true, m_hit.row, delta.y())
                                     : m_grid.dragGridLine(false, m_hit.column, delta.x());
    if (moved) {
        // A drag changes only proportions, so the stretches are written into the existing layout
        // rather than building a new one on each mouse move.
        auto* grid = static_cast<QGridLayout*>(layout());
        for (int r = 0; r < m_grid.rowCount(); ++r)
            grid->setRowStretch(r, m_grid.rowStretch(r));
        for (int c = 0; c < m_grid.columnCount(); ++c)
            grid->setColumnStretch(c, m_grid.columnStretch(c));
    }
    // Taken over even if the line did not move, so a refused distance is not added to the next
    // step.
    m_lastGlobal = event->globalPos();
}

void ViewController::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        rebuildGridFromGeometry();
    }
}

void ViewController::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void ViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the first resize rebuilds the model. Later ones leave it alone, and the layout shares
    // out the new size by the stretches.
    if (!m_geometryKnown) {
        m_geometryKnown = true;
        rebuildGridFromGeometry();
    }
}

ViewControls* ViewController::viewControls() const
{
    return m_controls;
}

ViewWidget* ViewController::selectedView() const
{
    // The cast is unchecked, so m_selected must only be given ViewWidget pointers.
    return static_cast<ViewWidget*>(m_selected.data());
}

bool ViewController::isSelectableView(const ViewWidget* view)
{
    return view && !view->hidesFrameHeader() && view->isDeviceView();
}

// Can be called again for the same view: the unique connections are not doubled, and an event
// filter installed twice still runs once.
void ViewController::connectView(ViewWidget* view)
{
    if (!view)
        return;
    if (isSelectableView(view)) {
        view->installEventFilter(this);
        connect(view, &QObject::destroyed, this, &ViewController::onViewWidgetDestroyed, Qt::UniqueConnection);
    }
    // By name, so that a view class that declares this signal again (hiding
    // the base one) is still heard.
    const char* viewChanged = SIGNAL(propertyChanged(int, QVariant));
    if (m_controls) {
        connect(m_controls, &ViewControls::propertyChanged, view, &ViewWidget::onPropertyChanged,
                Qt::UniqueConnection);
        connect(view, viewChanged, m_controls, SLOT(onPropertyChanged(int, QVariant)), Qt::UniqueConnection);
    }
    connect(view, viewChanged, this, SIGNAL(propertyChanged(int, QVariant)), Qt::UniqueConnection);
    connect(view, SIGNAL(setTargetsInView(bool, bool)), this, SIGNAL(setTargetsInView(bool, bool)),
            Qt::UniqueConnection);
    connect(this, &ViewController::setTargetTrackingSettings, view, &ViewWidget::onSetTargetTrackingSettings,
            Qt::UniqueConnection);
    if (ViewFrame* frame = ViewWidget::getViewFrame(view))
        connectFrameMenu(frame);
    if (isSelectableView(view))
        selectView(view);
    view->onConnectedToController();
    // Every connected view hears the current settings again, a new one for the first time.
    emit setTargetTrackingSettings(m_trackingSettings);
}

void ViewController::selectView(ViewWidget* view)
{
    if (view == m_selected)
        return;
    applySelection(view);
}

void ViewController::setViewHighlighted(ViewWidget* view, bool on)
{
    if (!view)
        return;
    ViewFrame* frame = nullptr;
    // Searches all child frames and not just the grid, because the selected view may sit in an
    // overlay.
    for (ViewFrame* candidate : findChildren<ViewFrame*>())
        if (candidate->viewWidget() == view) {
            frame = candidate;
            break;
        }
    if (!frame)
        return;
    bool others = false;
    // Frames hidden by maximising do not count, while isVisibleTo lets frames count even before
    // the controller itself is on screen. For a selected overlay its host counts as another frame,
    // so it gets a border even on a lone grid frame.
    for (ViewFrame* other : frames())
        if (other != frame && !other->isOverlay() && other->isVisibleTo(this))
            others = true;
    frame->setHighlighted(on && others);
}

void ViewController::applySelection(ViewWidget* view)
{
    // Has to come before m_selected changes, as selectedView still names the old view here.
    setViewHighlighted(selectedView(), false);
    setViewHighlighted(view, true);
    const bool zoom = view && view->supportsZoomActions();
    if (m_controls) {
        m_controls->setViewActionsEnabled(zoom);
        // For a view without zoom actions the measurement state is left as it was.
        if (zoom)
            m_controls->setMeasurementEnabled(view->supportsMeasurement());
    }
    m_selected = view;
    emit viewSelected(view);
}

void ViewController::selectFirstView()
{
    for (ViewFrame* frame : frames())
        if (frame->isVisibleTo(this) && isSelectableView(frame->viewWidget())) {
            // Goes past the check in selectView, so viewSelected is emitted even when this view
            // was selected already.
            applySelection(frame->viewWidget());
            return;
        }
    // Nothing left to select: no announcement, and nothing for the zoom actions.
    setViewHighlighted(selectedView(), false);
    m_selected = nullptr;
    if (m_controls)
        m_controls->setViewActionsEnabled(false);
}

void ViewController::onViewWidgetDestroyed(QObject* view)
{
    view->removeEventFilter(this);
    // The QPointer is cleared before destroyed is emitted, so null covers the case where the
    // selected view itself went. It is also null when nothing was selected, and a first view is
    // then chosen too.
    if (!m_selected || m_selected.data() == view) {
        m_selected = nullptr;
        selectFirstView();
    }
}

bool ViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        if (auto* view = qobject_cast<ViewWidget*>(watched); isSelectableView(view))
            selectView(view);
    // The press is only observed; it still reaches the view, so one click both selects and acts.
    return QWidget::eventFilter(watched, event);
}

void ViewController::onZoomActionTriggered(int key, QVariant value)
{
    ViewWidget* view = selectedView();
    if (view && view->supportsZoomActions())
        view->onPropertyChanged(key, value);
}

void ViewController::onKeyboardShortcutTriggered(int key, QVariant value)
{
    ViewWidget* view = selectedView();
    if (!view)
        return;
    if (const ViewDevicePtr device = view->getDevice())
        device->onSetProperty(key, value);
}

namespace {

bool isGridDrag(const QMimeData* data)
{
    return data->hasFormat(frameMoveMimeType) || data->hasFormat(deviceIconMimeType);
}

} // namespace

void ViewController::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends move and drop events only for a drag whose enter event was accepted.
    if (isGridDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        QWidget::dragEnterEvent(event);
}

void ViewController::dragMoveEvent(QDragMoveEvent* event)
{
    if (isGridDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ViewController::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasFormat(deviceIconMimeType)) {
        if (dropDeviceIcon(event))
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    // A drag of this type from another program has no source here.
    auto* frame = qobject_cast<ViewFrame*>(event->source());
    // A frame that contains this controller cannot be placed in it, as it would become its own
    // descendant.
    if (!event->mimeData()->hasFormat(frameMoveMimeType) || !frame || frame->isAncestorOf(this)) {
        event->ignore();
        return;
    }
    insertFrameAtPoint(frame, event->pos());
    event->acceptProposedAction();
}

bool ViewController::dropDeviceIcon(const QDropEvent* event)
{
    DeviceIconDrag drag;
    if (!readDeviceIconDrag(*event->mimeData(), drag))
        return false;
    const ViewDevicePtr device = findListedDevice(drag.type, drag.id);
    // Without a frame to show for the device the drop is refused, and dropEvent ignores the event.
    ViewFrame* frame = createDeviceFrame(device);
    if (!frame)
        return false;
    insertFrameAtPoint(frame, event->pos());
    addOverlaysToFrame(frame, device);
    update();
    return true;
}

ViewDevicePtr ViewController::findListedDevice(int type, unsigned id) const
{
    return m_devices ? m_devices->findDevice(type, id) : ViewDevicePtr();
}

void ViewController::onAddDeviceView(int deviceType, uint deviceID, ViewFrame* anchor, int side)
{
    const ViewDevicePtr device = findListedDevice(deviceType, deviceID);
    ViewFrame* frame = createDeviceFrame(device);
    if (!frame)
        return;
    addOverlaysToFrame(frame, device);
    insertFrameBeside(frame, anchor, static_cast<Side>(side));
    withdrawOverlaysFromHosts(device);
}

void ViewController::onAddDeviceOverlay(int deviceType, uint deviceID, ViewFrame* host, int horizontal,
                                        int vertical, int edge)
{
    if (!host)
        return;
    const ViewDevicePtr device = findListedDevice(deviceType, deviceID);
    ViewFrame* frame = createDeviceFrame(device);
    if (!frame)
        return;
    // The device's own overlays nest inside its new frame.
    addOverlaysToFrame(frame, device);
    frame->setOverlay(true);
    // Told directly, because refreshFrames reaches only the frames in the grid.
    frame->onFrameEnabled(true);
    host->onAddOverlay(frame, horizontal, vertical, edge);
}

void ViewController::onAddDeviceRenderer(int deviceType, uint deviceID, ViewFrame* frame)
{
    const ViewDevicePtr device = findListedDevice(deviceType, deviceID);
    if (!device || !frame)
        return;
    // The frame asked its view when the drag came in; by the drop the view may
    // draw the device already or hold a sonar that keeps the view to itself.
    if (ViewWidget* view = frame->viewWidget(); view && !view->acceptsDevice(device))
        return;
    addDeviceOverlays(frame, device);
}

} // namespace views
