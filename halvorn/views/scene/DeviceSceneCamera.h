#pragma once
// A camera of the 3-D scene: it takes the view's input events, is advanced on
// every refresh tick, gives the view and projection matrices for a paint and
// reports where it is. The scene renderer owns its cameras by shared pointer.
// GUI thread only.

#include "framework/base/DeviceBase.h"

#include "application/geodesy/ChartTypes.h"

#include <QMatrix4x4>
#include <QObject>
#include <QSize>

#include <boost/property_tree/ptree_fwd.hpp>

class QEvent;

namespace views {

class DeviceSceneCamera : public QObject {
    Q_OBJECT
public:
    // The scene's camera kinds.
    enum CameraType : int { eFreeCamera = 0, eFollowCamera = 2 };

    explicit DeviceSceneCamera(gui::DeviceBasePtr scene) : m_scene(std::move(scene)) {}

    // True when the camera consumed the event.
    virtual bool handleInputEvent(QEvent*) { return false; }
    virtual void focusLost() {}
    virtual app::CLatLong position() const = 0;
    virtual float heading() const = 0;
    virtual void matrices(QMatrix4x4& view, QMatrix4x4& projection, const QSize& viewport) = 0;
    virtual CameraType cameraType() const = 0;
    virtual void update(float) {}
    virtual void reset() {}
    virtual void saveSettings(boost::property_tree::ptree&) const {}
    virtual void loadSettings(const boost::property_tree::ptree&) {}

protected:
    gui::DeviceBasePtr m_scene;
};

} // namespace views
