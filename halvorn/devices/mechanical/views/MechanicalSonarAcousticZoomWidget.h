#pragma once
// The overlay view of a scanning sonar's acoustic-zoom image: a sonar GL
// view whose sonar renderer draws the zoom image in place of the scan. It
// shows itself only while the sonar's zoom is on; what its camera shows is
// the sonar's zoom area, so its buttons (and the outline dragged or wheeled
// in the sonar view) move the zoom. GUI thread only.

#include "views/ViewWidget.h"

#include <QVector3D>

class QStackedWidget;
class QToolButton;

namespace opengl {
class SonarGLWidget;
}

namespace views {

class MechanicalSonarAcousticZoomWidget : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "mechanical_sonar_az_widget";

    explicit MechanicalSonarAcousticZoomWidget(QWidget* parent = nullptr);

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    bool isDeviceView() const override { return false; }
    bool isStandaloneView() const override { return false; }

    opengl::SonarGLWidget* glWidget() const { return m_glWidget; }
    QWidget* buttons() const { return m_buttons; }

public slots:
    void onPropertyChanged(int key, QVariant value) override;
    void onCursorCoordinateChanged(QVector3D coord) { emit propertyChanged(35, coord); }
    void onCursorInfoChanged(QString info) { emit propertyChanged(38, info); }
    void onToolCoordinateChanged(QVector3D coord) { emit propertyChanged(39, coord); }
    void onToolCoordinateDragged(QVector3D coord) { emit propertyChanged(40, coord); }
    void onSetUnitSystem();
    void onDeviceRemoved();
    void on_toolButton_ZoomIn_clicked(bool checked);
    void on_toolButton_ZoomOut_clicked(bool checked);

private:
    void buildForm();

    QStackedWidget* m_stack = nullptr;
    QWidget* m_buttons = nullptr;
    opengl::SonarGLWidget* m_glWidget = nullptr;
    // The one device shown (the view's list may also hold devices it refused).
    ViewDevicePtr m_shown;
};

} // namespace views
