#pragma once
// A frame of the view grid: a header strip (the handle; double-click
// maximises) over one view, with overlay frames anchored inside it.

#include "views/LayoutFormat.h"

#include <QFrame>
#include <QPointer>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace views {

class ViewWidget;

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
    std::vector<Overlay> overlays() const;
    // The first overlay frame whose view is of the named class.
    ViewFrame* findOverlayFrame(const char* className) const;

    // Header and handles only while the grid shows more than one frame.
    void onFrameEnabled(bool enabled);
    bool headerShown() const;

    // The frame's size, view and overlays as saved in a layout.
    SavedFrame saved() const;
    void loadSize(const SavedFrame& saved);

signals:
    void maximiseRequested(views::ViewFrame* frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeOverlays();
    void updateHeader();

    QVBoxLayout* m_layout = nullptr;
    QLabel* m_header = nullptr;
    QPointer<ViewWidget> m_view;
    std::vector<Overlay> m_overlays;
    bool m_overlay = false;
    bool m_enabled = false;
};

} // namespace views
