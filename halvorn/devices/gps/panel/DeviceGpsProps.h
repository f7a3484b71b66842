#pragma once
// The settings panel of one GPS receiver. Each edit goes at once to the GPS
// model (port, baud rate, sentence choices, coordinates, view switches, kind
// and name) or to its chart marker (symbol, trail, vessel outline, antenna),
// which is then handed back to the model so that the chart redraws. It also
// draws the vessel's plan, shows the last fix and the receiver's raw lines,
// and lists the device's alerts. Typed vessel numbers are read strictly; a
// text that is not a plain number brings the stored value back.

#include "devices/gps/panel/GpsFixLine.h"
#include "devices/gps/panel/GpsPropsForm.h"

#include "application/units/Units.h"
#include "vqf/SensorDataRecords.h"

#include <QColor>
#include <QPolygonF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QGraphicsPolygonItem;
class QGraphicsScene;

namespace devset {
class GPSMarker;
}
namespace gui {
class DeviceGps;
}

namespace gpspanel {

class DeviceGpsProps : public QWidget {
    Q_OBJECT
public:
    DeviceGpsProps(std::shared_ptr<gui::DeviceGps> device, QWidget* parent);
    ~DeviceGpsProps() override;

    const GpsPropsForm& form() const { return ui; }
    // The outline last drawn in the plan view.
    const QPolygonF& outline() const { return m_outline; }
    // Replaces the file dialog of the custom icon (tests); an empty text is a cancel.
    void setIconPicker(std::function<QString()> pick) { m_pickIcon = std::move(pick); }

public slots:
    void onProcessGpsRec(VQF::GpsDataRecord gpsRec);
    void onProcessAsciiString(QString text);
    void onPortsUpdated(QStringList ports);
    void onMarkerUpdated();

private slots:
    void on_comboBox_ConnPort_currentIndexChanged(QString text);
    void on_comboBox_BaudRate_currentIndexChanged(QString text);
    void on_comboBox_PositionSel_currentIndexChanged(int index);
    void on_comboBox_CogSogSel_currentIndexChanged(int index);
    void on_comboBox_GPSHeadingSel_currentIndexChanged(int index);
    void on_comboBox_SatInfoSel_currentIndexChanged(int index);
    void on_comboBox_SysTimeSel_currentIndexChanged(int index);
    void on_checkBox_GPSVerifyChecksum_clicked(bool checked);
    void on_radioButton_EN_clicked(bool checked);
    void on_radioButton_LL_clicked(bool checked);
    void on_comboBox_Projection_currentIndexChanged(QString text);
    void on_comboBox_Ellipsoid_currentIndexChanged(int index);
    void on_checkBox_ShowSatellite_toggled(bool checked);
    void on_checkBox_ShowStatus_toggled(bool checked);
    void on_checkBox_ShowHeading_toggled(bool checked);
    void on_comboBox_Type_currentIndexChanged(QString text);
    void on_lineEdit_Name_editingFinished();
    void on_clearButton_clicked();
    void on_checkBox_ShowOverlay_clicked(bool checked);
    void on_checkBox_ShowName_clicked(bool checked);
    void on_checkBox_ShowCoordinates_clicked(bool checked);
    void on_checkBox_ShowFilled_clicked(bool checked);
    void on_checkBox_ShowTrail_clicked(bool checked);
    void on_checkBox_ShowTrailLinks_clicked(bool checked);
    void on_checkBox_RotateUsingUSBLHdg_clicked(bool checked);
    void on_spinBox_DisplaySize_valueChanged(int value);
    void on_spinBox_NoOfTrailPoints_valueChanged(int value);
    void on_comboBox_DisplayType_currentIndexChanged(QString text);
    void on_comboBox_DisplayIcon_currentIndexChanged(QString text);
    void on_pushButton_CustomIconBrowse_clicked();
    void on_lineEdit_VesselLength_editingFinished();
    void on_lineEdit_VesselBeam_editingFinished();
    void on_lineEdit_VesselBowAngle_editingFinished();
    void on_lineEdit_AntennaX_editingFinished();
    void on_lineEdit_AntennaY_editingFinished();
    void setDrawColour(QColor newColour);
    void setTextColour(QColor newColour);
    void setTrailColour(QColor newColour);
    void onSetUnitSystem(units::UnitSystem system);

private:
    void showGeneralSettings();
    void fillPortList(const QStringList& ports);
    void showConfiguration();
    void showMarkerSettings();
    void updateUnitLabels();
    void updateVesselPlot();
    void drawAntennaMarker(int cx, int cy, double scale);
    // Stores a marker edit and hands the marker back to the device.
    template <typename Edit>
    void editMarker(Edit edit);
    void vesselEdited(int field);
    void showStoredVesselValue(int field);
    double storedVesselValue(int field) const;
    QString chooseIconFile() const;

    GpsPropsForm ui;
    std::shared_ptr<gui::DeviceGps> m_device;
    std::shared_ptr<devset::GPSMarker> m_marker;
    QGraphicsScene* m_scene = nullptr;
    QPolygonF m_outline;
    QGraphicsPolygonItem* m_outlineItem = nullptr;
    std::function<QString()> m_pickIcon;
    GpsFixLine m_fixLine;
};

// Makes the panel the device framework's properties panel of a GPS.
void registerGpsPanel();

} // namespace gpspanel
