#pragma once
// The centre of a frame: its view as the background widget filling it, and
// overlay widgets pinned over it by an AnchorLayout (margin 0, spacing 2).
// Without a background widget only the overlays take the mouse.

#include <QPointer>
#include <QWidget>

namespace views {

class AnchorLayout;

class AnchorWidget : public QWidget {
    Q_OBJECT
public:
    explicit AnchorWidget(QWidget* parent = nullptr);

    // The widget that fills the area; the previous one is deleted later. Null clears it.
    void setBackgroundWidget(QWidget* widget);
    QWidget* backgroundWidget() const { return m_background; }

    // See AnchorLayout.
    void addWidget(QWidget* pOverlayWidget, int horizontal, int vertical, int edge);
    // Takes the widget out of its anchor (it stays a child); false when it had none.
    bool detachWidget(QWidget* widget);
    int count() const;
    QWidget* getAnchor(int index, int* horizontal, int* vertical, int* edge) const;

    // Shows or hides the overlays that do not control their own visibility.
    void setOverlaysVisible(bool visible);
    // At least one visible overlay does not control its own visibility.
    bool overlaysVisible() const;

    AnchorLayout* anchorLayout() const { return m_layout; }

    // The property an overlay (or its frame) sets to true to keep its
    // visibility out of setOverlaysVisible.
    static const char* const controlsOwnVisibility;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateMask();

    AnchorLayout* m_layout = nullptr;
    QPointer<QWidget> m_background;
};

} // namespace views
