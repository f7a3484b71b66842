#pragma once
// A frame of the view grid, and the container of every overlay inside another
// frame. Around its centre it has eight resize handles and a thin header strip
// (dragging it, or the centre where the view leaves the mouse alone, moves the
// frame; double-clicking it maximises). The centre holds the frame's view with
// overlay frames anchored over it. While a frame or a device icon is dragged
// over it, the centre shows drop regions: a side puts the dragged frame beside
// this one, a corner makes it an overlay.

#include "views/LayoutFormat.h"

#include <QFrame>
#include <QMargins>
#include <QPointer>

#include <array>
#include <vector>

class QAction;
class QStackedWidget;

namespace views {

class AnchorWidget;
class FrameDropTargets;
class ViewDeviceList;
class ViewFrameMover;
class ViewFrameSizer;
class ViewWidget;

// The mime type of a frame being dragged; the drag's source is the frame.
extern const char* const frameMoveMimeType;

class ViewFrame : public QFrame {
    Q_OBJECT
public:
    explicit ViewFrame(QWidget* parent = nullptr);
    ViewFrame(ViewWidget* view, QWidget* parent);
    ~ViewFrame() override;

    // Takes the view into the frame's centre (the frame owns it from now on).
    void setViewWidget(ViewWidget* view);
    ViewWidget* viewWidget() const { return m_view; }
    ViewWidget* getViewWidget() const { return m_view; }

    void setOverlay(bool overlay);
    bool isOverlay() const { return m_overlay; }
    // The frame's view has gone; the frame is closing.
    bool isClosing() const { return m_viewDestroyed; }

    struct Overlay {
        QPointer<ViewFrame> frame;
        OverlayAnchor anchor;
    };
    // Forgets an overlay that leaves the frame (it is not deleted).
    void takeOverlay(ViewFrame* overlay);
    // The overlay frames in the anchor layout's order, with their anchors.
    std::vector<Overlay> overlays() const;
    // The views of the overlay frames that are not closing, in child order.
    std::vector<ViewWidget*> getOverlays() const;
    // The first overlay frame (not closing) whose view is of the named class.
    ViewFrame* findOverlayFrame(const char* className) const;
    ViewWidget* findOverlayView(const char* className) const;

    // The room the overlays keep from the frame's edges.
    void setOverlayMargins(const QMargins& margins);
    // At least one visible overlay does not control its own visibility.
    bool overlaysShown() const;

    // Takes the view's size policy; a Fixed direction fixes the frame to the
    // view's maximum plus the decoration.
    void fitToView(ViewWidget* view);
    // What the shown decoration (handles and header) adds around the view.
    QSize borderSize() const;

    bool headerShown() const;

    // The frame's size, view and overlays as saved in a layout.
    SavedFrame saved() const;
    void loadSize(const SavedFrame& saved);

    FrameDropTargets* dropTargets() const { return m_targets; }
    ViewFrameSizer* sizer(Qt::Alignment direction) const;

    // The selected frame's border: thicker, in a lighter shade of the
    // palette's Light colour.
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    // Where a dropped device icon finds its device; none: icons are refused.
    void setDeviceList(const ViewDeviceList* devices) { m_devices = devices; }

    QSize sizeHint() const override;

public slots:
    // Starts dragging the frame; returns when the drag ended.
    void onMoveFrame(const QPoint& globalPosition);
    void onAddOverlay(views::ViewFrame* overlay, int horizontal, int vertical, int edge);
    void onAddOverlay(views::ViewFrame* overlay, int horizontal, int vertical);
    // Handles, side columns and header; a view fixed both ways keeps them.
    void onFrameEnabled(bool enabled);
    void onResizeEnabled(bool enable);
    // Enables the handles that face away from the anchored corner.
    void onSetLayoutAnchor(Qt::AnchorPoint horizontal, Qt::AnchorPoint vertical);
    void onResizeFrame(Qt::Alignment direction, QSize offset);
    void onResizeFrameDone();
    void onShowOverlays(bool show);
    void onSizeChanged(QSize size);
    void onVisibilityChanged(bool isVisible);
    void onCloseViewFrame();
    void onAppPaletteChanged(const QPalette& palette);

signals:
    void maximiseRequested(views::ViewFrame* frame);
    // Move `frame` to `side` (a Side) of `anchor`, this frame.
    void moveViewFrame(views::ViewFrame* frame, views::ViewFrame* anchor, int side);
    void hasBecomeOverlay(views::ViewFrame* frame);
    // The application palette changed; a highlighted border is to be drawn again.
    void paletteChanged();
    // A device icon dropped on a side (a Side), a corner or the centre of this frame.
    void addDeviceView(int deviceType, uint deviceID, views::ViewFrame* frame, int side);
    void addDeviceOverlay(int deviceType, uint deviceID, views::ViewFrame* frame, int horizontal, int vertical,
                          int edge);
    void addDeviceRenderer(int deviceType, uint deviceID, views::ViewFrame* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void on_actionClose_triggered(bool triggered);
    void onWidgetDestroyed();

private:
    void buildForm();
    void showDropTargets(bool show, bool showCentre, bool showSides);
    // The frame being dragged when it may be dropped here: not this frame nor
    // one that holds it; null otherwise.
    ViewFrame* droppableSource(const QDropEvent* event) const;
    void dropFrame(ViewFrame* source, const QPoint& position);
    void dropDevice(int type, uint id, const QPoint& position);
    QPoint inTargets(const QPoint& framePosition) const;

    QWidget* m_border = nullptr;
    QWidget* m_leftColumn = nullptr;
    QWidget* m_rightColumn = nullptr;
    ViewFrameMover* m_header = nullptr;
    ViewFrameMover* m_centrePage = nullptr;
    QStackedWidget* m_stack = nullptr;
    AnchorWidget* m_centre = nullptr;
    FrameDropTargets* m_targets = nullptr;
    std::array<ViewFrameSizer*, 8> m_sizers{};
    QAction* m_actionClose = nullptr;

    QPointer<ViewWidget> m_view;
    const ViewDeviceList* m_devices = nullptr;
    bool m_overlay = false;
    bool m_viewDestroyed = false;
    bool m_highlighted = false;
};

} // namespace views
