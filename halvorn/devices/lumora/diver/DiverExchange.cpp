/*
 * Relays text messages, targets and measurements as Qt signals between the diver side and the
 * surface side. Data that comes in is emitted first and followed by updated(), so listeners to
 * updated() run once the data signal has been delivered directly. A locally made measurement goes
 * the other way: it is turned into a record and sent without updated().
 */
#include "devices/lumora/diver/DiverExchange.h"

namespace lumora {

DiverExchange::DiverExchange(ViewToSonar viewToSonar, QObject* parent)
    : QObject(parent), m_viewToSonar(std::move(viewToSonar))
{
}

void DiverExchange::onDiverMessageReceived(std::string msg)
{
    emit diverMessageReceived(msg);
    emit updated();
}

void DiverExchange::onDiverTargetReceived(double x, double y, double z)
{
    emit diverTargetReceived(x, y, z);
    emit updated();
}

void DiverExchange::onMeasurementToolCoordinateChanged(std::vector<QVector3D> points, QVector3D cameraPos,
                                                       char toolType, char toolMode)
{
    LumoraMeasurementPos pos;
    pos.toolType = std::uint8_t(toolType);
    pos.toolMode = std::uint8_t(toolMode);
    // With fewer than two points, or an empty conversion function, the record still goes out with
    // its points left at zero; points after the second are ignored.
    if (points.size() >= 2 && m_viewToSonar) {
        const QVector3D first = m_viewToSonar(points[0], cameraPos);
        const QVector3D second = m_viewToSonar(points[1], cameraPos);
        for (int i = 0; i < 3; ++i) {
            pos.first[i] = double(first[i]);
            pos.second[i] = double(second[i]);
        }
    }
    emit diverMeasurementPosSend(pos);
}

void DiverExchange::onMeasurementToolCoordinateReceived(LumoraMeasurementPos pos)
{
    // No conversion here: the record already holds sonar-plane coordinates, narrowed from double
    // to float.
    const std::vector<QVector3D> points{QVector3D(float(pos.first[0]), float(pos.first[1]), float(pos.first[2])),
                                        QVector3D(float(pos.second[0]), float(pos.second[1]), float(pos.second[2]))};
    emit measurementToolCoordinateReceived(points, char(pos.toolType), char(pos.toolMode));
    emit updated();
}

} // namespace lumora
