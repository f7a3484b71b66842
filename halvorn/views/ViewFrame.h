#pragma once
// A frame of the view grid: a header strip (the handle: dragging it moves the
// frame, double-click maximises) over one view, with overlay frames anchored
// inside it. While another frame is dragged over it, it shows drop regions:
// a side puts the dragged frame beside this one, a corner makes it an overlay.

#include "views/LayoutFormat.h"

#include <QFrame>
#include <QPointer>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace views {

class FrameDropTargets;
class ViewDeviceList;
class ViewWidget;

// The mime type of a frame being dragged; the drag's source is the frame.
extern const char* const frameMoveMimeType;

class ViewFrame : public QFrame {
    Q_OBJECT
public:
    explicit ViewFrame(QWidget* parent = nullptr);
    ~ViewFrame() override;

    // Takes the view into the frame's centre (the frame owns it from now on).
    void setViewWidget(ViewWidget* view);
    ViewWidget* viewWidget() const { return m_view; }

    void setOverlay(bool overlay);
    bool isOverlay() const { return m_overlay; }

    struct Overlay {
        QPointer<ViewFrame> frame;
        OverlayAnchor anchor;
    };
    void onAddOverlay(ViewFrame* overlay, int horizontal, int vertical, int edge);
    // Forgets an overlay that leaves the frame (it is not deleted).
    void takeOverlay(ViewFrame* overlay);
    std::vector<Overlay> overlays() const;
    // The first overlay frame whose view is of the named class.
    ViewFrame* findOverlayFrame(const char* className) const;

    // Header and handles only while the grid shows more than one frame.
    void onFrameEnabled(bool enabled);
    bool headerShown() const;

    // The frame's size, view and overlays as saved in a layout.
    SavedFrame saved() const;
    void loadSize(const SavedFrame& saved);

    FrameDropTargets* dropTargets() const { return m_targets; }

    // The selected frame's border: thicker, in a lighter shade of the
    // palette's Light colour.
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    // Where a dropped device icon finds its device; none: icons are refused.
    void setDeviceList(const ViewDeviceList* devices) { m_devices = devices; }

public slots:
    // Starts dragging the frame (the header does this once the pointer moved
    // far enough with the left button held); returns when the drag ended.
    void onMoveFrame(const QPoint& globalPosition);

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
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void placeOverlays();
    void updateHeader();
    // The frame being dragged when it may be dropped here: not this frame nor
    // one that holds it; null otherwise.
    ViewFrame* droppableSource(const QDropEvent* event) const;
    void dropFrame(ViewFrame* source, const QPoint& position);
    void dropDevice(int type, uint id, const QPoint& position);

    QVBoxLayout* m_layout = nullptr;
    QLabel* m_header = nullptr;
    QPointer<ViewWidget> m_view;
    std::vector<Overlay> m_overlays;
    const ViewDeviceList* m_devices = nullptr;
    FrameDropTargets* m_targets = nullptr;
    QPoint m_pressGlobal;
    bool m_moveArmed = false;
    bool m_overlay = false;
    bool m_highlighted = false;
    bool m_enabled = false;
};

} // namespace views
