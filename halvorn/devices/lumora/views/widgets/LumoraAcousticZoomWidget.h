#pragma once
// The acoustic zoom view of an imaging sonar, floated over the sonar's view:
// it draws the sonar's zoom image, and its camera is the control that chooses
// the zoomed sector. Whatever rectangle the camera shows goes to the sonar
// model, which turns it into the sector the sonar images finer; panning or
// zooming here (mouse, wheel, the two buttons, or the outline dragged in the
// main fan view) moves that rectangle. It shows itself only while the
// sonar's zoom is switched on. GUI thread.

#include "views/ViewWidget.h"

#include <QVector3D>

class QStackedWidget;
class QToolButton;

namespace opengl {
class SonarGLWidget;
}

namespace widgets {

class LumoraAcousticZoomWidget : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "lumora_az_widget";

    explicit LumoraAcousticZoomWidget(QWidget* parent = nullptr);

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool isDeviceView() const override { return false; }
    bool isStandaloneView() const override { return false; }

    opengl::SonarGLWidget* glWidget() const { return m_glWidget; }
    QToolButton* zoomInButton() const { return m_zoomIn; }
    QToolButton* zoomOutButton() const { return m_zoomOut; }
    QWidget* buttons() const { return m_buttons; }

public slots:
    void onPropertyChanged(int key, QVariant value) override;
    void onSetUnitSystem();

private slots:
    void onCursorCoordinateChanged(QVector3D coord) { emit propertyChanged(kCursorWorld, coord); }
    void onCursorInfoChanged(QString info) { emit propertyChanged(kCursorInfo, info); }
    void onToolCoordinateChanged(QVector3D coord) { emit propertyChanged(kToolPoint, coord); }
    void onToolCoordinateDragged(QVector3D coord) { emit propertyChanged(kToolPointDragged, coord); }
    void onDeviceRemoved();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Key : int {
        kAcousticZoomEnabled = 13,
        kCursorWorld = 35,
        kCursorInfo = 38,
        kToolPoint = 39,
        kToolPointDragged = 40,
        kTargetTracking = 71,
        kAddRenderer = 78,
        kRemoveRenderer = 79,
    };
    void buildForm();
    void showZoom(bool on);

    QStackedWidget* m_stack = nullptr;
    QWidget* m_overlayPage = nullptr;
    QWidget* m_buttons = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QToolButton* m_zoomOut = nullptr;
    opengl::SonarGLWidget* m_glWidget = nullptr;
};

// Registers the view by its layout name with the view factory, from which
// the sonar views' overlays are made.
void registerLumoraAcousticZoomWidget();

} // namespace widgets
