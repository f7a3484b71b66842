#pragma once
// What passes between the diver display and the surface computer through
// the sonar model: text messages, diver targets and measurement positions.
// The model forwards these signals to its node and views. GUI thread only.

#include "devices/lumora/diver/LumoraMeasurementPos.h"

#include <QMetaType>
#include <QObject>
#include <QVector3D>

#include <functional>
#include <string>
#include <vector>

namespace lumora {

class DiverExchange : public QObject {
    Q_OBJECT
public:
    // The model's view-to-sonar-plane conversion (rotation about the sonar, mirroring).
    using ViewToSonar = std::function<QVector3D(const QVector3D& point, const QVector3D& cameraPos)>;

    explicit DiverExchange(ViewToSonar viewToSonar, QObject* parent = nullptr);

    void sendDiverTarget(double x, double y, double z) { emit diverTargetSend(x, y, z); }
    // z below 0 tells the other side there is no target.
    void clearDiverTarget() { emit diverTargetSend(0.0, 0.0, -1.0); }

public slots:
    void onDiverMessageReceived(std::string msg);
    void onDiverTargetReceived(double x, double y, double z);
    void onMeasurementToolCoordinateChanged(std::vector<QVector3D> points, QVector3D cameraPos, char toolType,
                                            char toolMode);
    void onMeasurementToolCoordinateReceived(lumora::LumoraMeasurementPos pos);

signals:
    void diverMessageReceived(std::string msg);
    void diverTargetReceived(double x, double y, double z);
    void diverTargetSend(double x, double y, double z);
    void diverMeasurementPosSend(lumora::LumoraMeasurementPos pos);
    void measurementToolCoordinateReceived(std::vector<QVector3D> points, char toolType, char toolMode);
    // The model re-emits its own updated() on it.
    void updated();

private:
    ViewToSonar m_viewToSonar;
};

} // namespace lumora

Q_DECLARE_METATYPE(lumora::LumoraMeasurementPos)
