#pragma once
// The central area of the main window: frames in a grid, placed, split,
// moved, removed and maximised; the gaps between frames resize rows and
// columns when dragged; the grid is saved into and restored from a project.

#include "views/GridGeometry.h"
#include "views/LayoutFormat.h"
#include "views/ViewDeviceSource.h"
#include "views/ViewWidget.h"

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector3D>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMenu;

namespace views {

class ViewControls;
struct DeviceOverlaySpec;
class ViewFrame;

class ViewController : public QWidget {
    Q_OBJECT
public:
    // Creates the view a layout names by its "type"; null for unknown types.
    // Without one, views are made by the program's view factory.
    using ViewFactory = std::function<ViewWidget*(const std::string& type, QWidget* parent)>;

    explicit ViewController(QWidget* parent = nullptr);
    ~ViewController() override;

    void setViewFactory(ViewFactory factory) { m_factory = std::move(factory); }
    // Where dropped device icons and saved layouts find their devices.
    void setDeviceList(const ViewDeviceList* devices);
    // Built when a project holds no layout or its layout failed to load.
    void setDefaultLayoutBuilder(std::function<void()> builder) { m_defaultLayout = std::move(builder); }
    // Without a builder of its own: the listed sonars share one frame, every
    // other device opens as it would when listed. Answers the number of
    // listed devices.
    int buildDefaultLayout();

    // A new frame around the view; placed by one of the operations below.
    ViewFrame* createFrame(ViewWidget* view);
    void insertFrameAtEdge(ViewFrame* frame, Side location);
    void insertFrameBeside(ViewFrame* frame, ViewFrame* anchor, Side side);
    void moveFrame(ViewFrame* frame, ViewFrame* anchor, Side side);
    // A frame dropped on the grid itself (a gap, a margin or an empty cell);
    // the point is in the controller's coordinates.
    void insertFrameAtPoint(ViewFrame* frame, const QPoint& point);
    void removeFrame(ViewFrame* frame);
    void clearGrid();

    // Shows only the frame (the selected one when null) or brings the grid back
    // with the proportions it had.
    void maximiseView(bool maximise, ViewFrame* frame = nullptr);
    bool isMaximised() const { return m_maximised != nullptr; }

    void saveLayout(ptree& node) const;
    void loadLayout(const ptree& node);

    // The controls bar, made without a parent; whoever places it owns it
    // from then on, otherwise it goes with the controller.
    ViewControls* viewControls() const;
    // The view that receives zoom actions and whose device receives shortcuts.
    ViewWidget* selectedView() const;
    void selectView(ViewWidget* view);
    // Binds a view to the controls bar and the controller, and selects it
    // when it is a device view with a header. Frames placed here are
    // connected already; an overlay made elsewhere is connected with this.
    void connectView(ViewWidget* view);

    // A device's view and overlays (ViewControllerOverlays.cpp).
    // The device's default view in a new frame, not yet placed; null when no
    // view exists for its type.
    ViewFrame* createDeviceFrame(const ViewDevicePtr& device);
    // The device's overlays into the frame; an overlay of a class the frame
    // has already takes the device into its own list instead.
    void addOverlaysToFrame(ViewFrame* frame, const ViewDevicePtr& device);
    ViewFrame* addOverlayFrame(ViewFrame* host, const DeviceOverlaySpec& spec, const ViewDevicePtr& device);
    // A device added to a frame's view, with its overlays unless the view is
    // a chart or 3-D scene that does not host them.
    void addDeviceOverlays(ViewFrame* frame, const ViewDevicePtr& device);
    // The device leaves the frame's overlays; an overlay left without devices goes.
    void removeDeviceOverlays(ViewFrame* frame, const ViewDevicePtr& device);
    void removeDeviceFromFrame(ViewFrame* frame, const ViewDevicePtr& device);
    // Shows or withdraws the device's overlays on the frame of the chart or
    // 3-D scene view (the host) that draws the device.
    void showDeviceOverlaysOnHost(const ViewDevicePtr& device, const ViewDevicePtr& host, bool show);
    ViewWidget* findDeviceView(const ViewDevicePtr& device) const;
    ViewFrame* findFrameForDevice(const ViewDevicePtr& device) const;
    // Off while a log is replayed; some overlays need live data.
    void setLiveData(bool on) { m_liveData = on; }

    const GridModel& grid() const { return m_grid; }
    ViewFrame* frameAt(int row, int column) const;
    std::vector<ViewFrame*> frames() const;
    const GridSpacing& spacing() const { return m_spacing; }

    // The program's devices (ViewControllerDevices.cpp). While bound, a
    // listed or restored device opens its view (or an overlay on a view), a
    // disabled one takes the frames that show only it along, and the list's
    // clearing clears the grid. Dropped icons and loaded layouts find their
    // devices in the source too. Unbinding clears the grid first.
    void connectDeviceController(std::shared_ptr<ViewDeviceSource> source);
    void disconnectDeviceController();
    ViewDeviceSource* deviceSource() const { return m_source.get(); }

public slots:
    // The device's default view: an overlay on a view when its type opens so
    // (on the frame of its hub or sonar when that has one), otherwise a new
    // column at the right of the first row.
    void onAddDevicePtrView(views::ViewDevicePtr device);
    // A listed or restored device: an existing sonar view adopts it, or it
    // gets a view of its own.
    void onDeviceListChanged(views::ViewDevicePtr device);
    void onDisableDevice(views::ViewDevicePtr device);
    // The device's view goes; a chart or 3-D scene that draws the device
    // shows its overlays again.
    void onRemoveDevicePtrView(views::ViewDevicePtr device);
    void onRemovingAllDevices();
    void onAddDevicePtrToView(views::ViewDevicePtr device, views::ViewFrame* frame);

private:
    // Devices whose overlays a chart shows while they have no view of their own.
    static bool chartHostsOverlaysOf(int type);
    // A device got a view of its own: charts 1 and 2 and the 3-D scenes that
    // draw it no longer show its overlays.
    void withdrawOverlaysFromHosts(const ViewDevicePtr& device);
    // After a layout load: passive charts and scenes show the overlays of the
    // devices they draw that have no view of their own.
    void hostOverlaysOnPassiveViews();
    // The view drops a device the list removes.
    void followDeviceRemoval(ViewWidget* view);
    ViewDevicePtr listedChart(unsigned id) const;
    std::vector<ViewDevicePtr> listedOfType(int type) const;

    std::shared_ptr<ViewDeviceSource> m_source;
    std::vector<QMetaObject::Connection> m_sourceConnections;

public slots:
    // A frame dropped on a side of another: grid frames move, overlays become grid frames.
    void onMoveView(views::ViewFrame* frame, views::ViewFrame* anchor, int side);
    void onViewHasBecomeOverlay(views::ViewFrame* frame);
    void onZoomActionTriggered(int key, QVariant value);
    void onKeyboardShortcutTriggered(int key, QVariant value);
    // A device icon dropped on a frame: a new view of the listed device beside
    // the frame, as an overlay of it, or the device added to the frame's view.
    // A device the list does not hold brings nothing.
    void onAddDeviceView(int deviceType, uint deviceID, views::ViewFrame* anchor, int side);
    void onAddDeviceOverlay(int deviceType, uint deviceID, views::ViewFrame* host, int horizontal, int vertical,
                            int edge);
    void onAddDeviceRenderer(int deviceType, uint deviceID, views::ViewFrame* frame);

signals:
    // kind 0 progress (value in percent, -1 closes), kind 2 failure.
    void notification(int kind, QString text, int value);
    void controllerShowingViews(int viewCount);
    void viewSelected(views::ViewWidget* view);
    // Relayed from every connected view.
    void propertyChanged(int key, QVariant value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isSelectableView(const ViewWidget* view);
    void selectFirstView();
    void applySelection(ViewWidget* view);
    // A lone frame carries no selection border.
    void setViewHighlighted(ViewWidget* view, bool on);
    void onViewWidgetDestroyed(QObject* view);
    ViewDevicePtr findListedDevice(int type, unsigned id) const;
    bool dropDeviceIcon(const QDropEvent* event);
    bool createOverlays(int deviceType, std::vector<DeviceOverlaySpec>& specs) const;
    // Adds the device to the frame's overlay of the same class, or places this one.
    void shareOrAddOverlay(ViewFrame* frame, const DeviceOverlaySpec& spec, const ViewDevicePtr& device);
    // Grid frames that are shown and not of a fixed size, in item order.
    std::vector<ViewFrame*> resizableFrames() const;
    // An overlay frame that is to become a grid frame leaves its host.
    void detachOverlay(ViewFrame* frame);
    FrameId idOf(const ViewFrame* frame) const;
    void adopt(ViewFrame* frame);
    void forget(FrameId id);
    void applyGrid();
    void settle();                // rebuild from geometry, apply, refresh
    void rebuildGridFromGeometry();
    void refreshFrames();
    void updateSplitCursor(const QPoint& point);
    bool fillFrame(ViewFrame* frame, const SavedFrame& saved);
    ViewWidget* makeView(const std::string& type);
    void reportLoadProgress(int percent);

    GridModel m_grid;
    GridSpacing m_spacing;
    std::map<FrameId, QPointer<ViewFrame>> m_frames;
    FrameId m_nextId = 0;
    ViewFactory m_factory;
    const ViewDeviceList* m_devices = nullptr;
    std::function<void()> m_defaultLayout;
    QPointer<ViewFrame> m_maximised;
    GridModel m_beforeMaximise;
    bool m_geometryKnown = false;
    bool m_dragging = false;
    bool m_clearing = false;
    QPoint m_lastGlobal;
    SplitHit m_hit;
    bool m_liveData = true;
    QPointer<ViewControls> m_controls;
    // Held as a QWidget: its destroyed signal arrives when it is no longer a view.
    QPointer<QWidget> m_selected;
    // Stepping through views, the frames' menu, tracking settings, overlay
    // margins (ViewControllerSelection.cpp, ViewControllerMenu.cpp).
public:
    // The next grid frame's view after the selected one, wrapping to the first.
    void selectNextView();
    // Shows only the frame after the last one shown (the first after the last)
    // and selects its view.
    void maximiseNextView();
    const tracking::TargetTrackingSettings& targetTrackingSettings() const { return m_trackingSettings; }
    // The frame's context menu, a child of the controller, built but not shown.
    QMenu* buildViewContextMenu(ViewFrame* frame);

public slots:
    // The sending frame's context menu at pos (in the frame).
    void onViewContextMenu(const QPoint& pos);
    // The menu's "Remove View": the sending action's data holds the frame.
    void onRemoveDeviceView();
    // Handed to every connected view and kept for views connected later.
    void onSetTargetTrackingSettings(tracking::TargetTrackingSettings settings);
    // The room kept free around the grid (the grid layout's contents margins).
    void onSetOverlayMargins(QMargins margins);
    // Forgets the selected view.
    void onNewProject();

signals:
    void setTargetTrackingSettings(tracking::TargetTrackingSettings settings);
    // Relayed from every connected view.
    void setTargetsInView(bool inView, bool tracked);
    // A frame's menu is about to pop up at globalPos; others may add entries.
    void contextMenuLaunch(QMenu* menu, QPoint globalPos);

private:
    void connectFrameMenu(ViewFrame* frame);
    // An overlay holding an OpenGL view gives way to a full view of its device.
    bool replaceOverlayByFullView(ViewFrame* overlay, ViewFrame* anchor, int side);
    ViewFrame* frameOfSelectedView() const;
    // Every frame is shown again with the proportions from before maximising.
    void restoreFromMaximised();
    tracking::TargetTrackingSettings m_trackingSettings;
};

} // namespace views
