#pragma once
// The frame in the main overlay that shows one widget at a time (the settings
// page, the device manager and the like). The user drags it by any free spot
// to another corner of the overlays area; the drag carries where the dialog's
// centre lies relative to the pressed point, so the receiver can tell where
// the centre would land.

#include <QPoint>
#include <QWidget>

class QMimeData;
class QVBoxLayout;

namespace mainwindow {

class OverlayDialog : public QWidget {
    Q_OBJECT
public:
    explicit OverlayDialog(QWidget* parent = nullptr);

    // Closes the widget shown so far (deleting one that deletes on close) and
    // shows w instead; null leaves the dialog empty.
    void setWidget(QWidget* w);
    QWidget* widget() const;

    // The one format of the dialog's drag.
    static const char* const dragFormat;
    // The drag's data: the centre's offset from the pressed point.
    static QMimeData* makeDragData(const QPoint& centreOffset);
    // False when the data is not a dialog drag or is not readable.
    static bool readDragData(const QMimeData* data, QPoint* centreOffset);

signals:
    void dragStart();
    void dragEnd();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
    // (0, 0) while no press is held.
    QPoint m_pressPosition;
};

} // namespace mainwindow
