#pragma once
// The bar of view tools the view grid owns once for all views: mouse mode
// (select, pan and zoom, measure), measurement shape, zoom in, out and reset,
// and single-key shortcuts. It acts on no view itself: every action becomes a
// keyed property change on one of three signals, which the grid routes (mode
// and shape to every view, zoom to the selected view, shortcuts to the
// selected view's device). It follows the mode a view reports.

#include <QVariant>
#include <QWidget>

class QAction;

namespace views {

// The property keys the bar emits and follows.
enum ViewControlKey : int {
    keyMouseMode = 30,         // 0 select, 1 pan and zoom, 2 measure
    keyZoomIn = 31,
    keyZoomOut = 32,
    keyZoomReset = 33,
    keyMeasureShape = 34,      // 0 line, 2 rectangular area, 3 ellipse
    keyShortcutD = 50,
    keyShortcutC = 51,
    keyShortcutA = 52,
    keyShortcutZ = 53,
    keyShortcutS = 54,
    keyShortcutX = 55,
};

class ViewControls : public QWidget {
    Q_OBJECT
public:
    explicit ViewControls(QWidget* parent = nullptr);

    // Zoom in, out, reset and measurement together; measurement alone.
    void setViewActionsEnabled(bool enabled);
    void setMeasurementEnabled(bool enabled);

    QAction* action(const char* objectName) const;

public slots:
    void onPropertyChanged(int key, QVariant value);

    void on_actionSelect_triggered(bool checked);
    void on_actionCamera_triggered(bool checked);
    void on_actionZoomReset_triggered();
    void on_actionZoomIn_triggered();
    void on_actionZoomOut_triggered();
    void on_actionMeasurement_toggled(bool checked);
    void on_actionMeasurement_triggered(bool checked);
    void on_actionMeasureLine_triggered();
    void on_actionMeasureArea_triggered();
    void on_actionMeasureEllipse_triggered();

    void onKeyA();
    void onKeyZ();
    void onKeyD();
    void onKeyC();
    void onKeyS();
    void onKeyX();
    void onKeyA_Large();
    void onKeyZ_Large();
    void onKeyD_Large();
    void onKeyC_Large();

signals:
    void propertyChanged(int key, QVariant value);
    void zoomActionTriggered(int key, QVariant value);
    void keyboardShortcutTriggered(int key, QVariant value);

private:
    void chooseShape(int shape, const char* icon, const char* selectedIcon);
    void leaveMeasureMode();

    QAction* m_select = nullptr;
    QAction* m_camera = nullptr;
    QAction* m_measurement = nullptr;
    QAction* m_zoomIn = nullptr;
    QAction* m_zoomOut = nullptr;
    QAction* m_zoomReset = nullptr;
    // The last trigger of Measurement switched measuring on.
    bool m_measureMode = false;
};

} // namespace views
