#pragma once
// The transparent layer over the view grid: the header along the top, the
// overlay dialog in one corner of the area between, the status bar along the
// bottom. Only its child widgets take the mouse, so the views stay usable
// around them. The corner the user drags the dialog to is kept in the
// settings store (group "main_overlay").

#include <QMargins>
#include <QWidget>

class QVBoxLayout;

namespace mainwindow {

class OverlayDialog;

class MainOverlay : public QWidget {
    Q_OBJECT
public:
    explicit MainOverlay(QWidget* parent = nullptr);
    ~MainOverlay() override;

    void addHeaderWidget(QWidget* widget);
    void addStatusBarWidget(QWidget* widget);
    // Shows w in the dialog at the stored corner.
    void setOverlay(QWidget* w);
    void closeOverlay();
    // Hides w; when the dialog shows it, the dialog empties and hides too.
    void removeOverlay(QWidget* w);

    OverlayDialog* overlayDialog() const { return m_dialog; }
    // The corner: Qt::AlignLeft or Qt::AlignRight with Qt::AlignTop or Qt::AlignBottom.
    Qt::Alignment placement() const;

public slots:
    void onOverlayDialogDragStart();
    void onOverlayDialogDragEnd();

signals:
    // Where the overlays area lies inside the overlay.
    void overlayMarginsChanged(QMargins margins);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateMask();
    void emitMargins();

    QWidget* m_header = nullptr;
    QWidget* m_overlays = nullptr;
    QWidget* m_statusBar = nullptr;
    QVBoxLayout* m_overlaysLayout = nullptr;
    OverlayDialog* m_dialog = nullptr;
    bool m_dragging = false;
    int m_horizontal = Qt::AlignRight;
    int m_vertical = Qt::AlignTop;
};

} // namespace mainwindow
