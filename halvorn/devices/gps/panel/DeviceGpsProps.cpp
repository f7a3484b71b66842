/*
 * Shows one GPS receiver's settings, fixes and raw text, and writes the user's edits back to its
 * model. The constructor fills the controls from the settings and connects the model's signals;
 * later the control slots pass new values to the device's onSet methods. Marker edits take another
 * path: m_marker points at the marker the settings hold, so it is changed in place and then
 * announced through onSetMarker. Vessel boxes first go through vesselEdited, which parses their
 * text in the current units. The vessel plot is redrawn from the marker after edits that change
 * its look.
 */
#include "devices/gps/panel/DeviceGpsProps.h"
#include "widgets/TypedPortPath.h"

#include "framework/base/NameBoxHint.h"
#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/panel/GpsFixLine.h"
#include "devices/gps/panel/GpsIconStore.h"
#include "devices/gps/panel/GpsPanelNumbers.h"
#include "devicesettings/GpsMarker.h"
#include "widgets/ColourButton.h"

#include "application/project/AppProjects.h"
#include "application/settings/StoreWrites.h"
#include "application/threading/DiskAnswer.h"
#include "application/units/AppUnits.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "application/widgets/ShowIfChanged.h"
#include "charts/records/ChartMarker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

namespace gpspanel {

namespace {

constexpr int kGpsType = 34;
// Forms the device label: the name "Stern" gives "GPS - Stern". The name box shows only the part
// after it.
constexpr const char* kLabelPrefix = "GPS - ";
constexpr double kPi = 3.14159265358979323846;
// The tab the last closed GPS panel showed; the next one opens there.
int g_rememberedTab = 0;

// Unchecked cast: callers pass only numbers made from a VesselField.
VesselField fieldOf(int field) { return static_cast<VesselField>(field); }

int unitSystem() { return gui::AppUnits::instance()->system(); }

} // namespace

DeviceGpsProps::DeviceGpsProps(std::shared_ptr<gui::DeviceGps> device, QWidget* parent)
    : QWidget(parent), m_device(std::move(device))
{
    ui.setupUi(this);
    // Binds the on_<object>_<signal> slots by widget name, so renaming a widget or a slot cuts the
    // link without a compile error. The slots are live from here on, before the controls are
    // filled.
    QMetaObject::connectSlotsByName(this);
    ui.tabWidget->setCurrentIndex(g_rememberedTab);
    m_scene = new QGraphicsScene(this);
    // The scene takes the view's size at this moment; updateVesselPlot measures the hull against
    // this rectangle.
    m_scene->setSceneRect(QRectF(ui.graphicsView_Vessel->rect()));
    ui.graphicsView_Vessel->setScene(m_scene);
    ui.graphicsView_Vessel->setRenderHint(QPainter::Antialiasing);
    m_marker = m_device->settings().marker;
    showGeneralSettings();
    const devset::DeviceGpsSettings settings = m_device->settings();
    // Plain setChecked lets the toggled slots run when a box changes state, which hands the stored
    // value back to the model. The three values come from the copy above, so such a write cannot
    // disturb the ones still to be read.
    ui.checkBox_ShowSatellite->setChecked(settings.showSatellites);
    ui.checkBox_ShowStatus->setChecked(settings.showStatus);
    ui.checkBox_ShowHeading->setChecked(settings.showHeading);
    showConfiguration();
    showMarkerSettings();
    connect(m_device.get(), &gui::DeviceGps::processGpsRec, this, &DeviceGpsProps::onProcessGpsRec);
    connect(m_device.get(), &gui::DeviceGeneric::processAsciiString, this, &DeviceGpsProps::onProcessAsciiString);
    connect(m_device.get(), &gui::DeviceGeneric::portsUpdated, this, &DeviceGpsProps::onPortsUpdated);
    connect(m_device.get(), &gui::DeviceGps::markerUpdated, this, &DeviceGpsProps::onMarkerUpdated);
    connect(ui.widget_DrawColour, &widgets::ColourButton::colourChanged, this, &DeviceGpsProps::setDrawColour);
    connect(ui.widget_TextColour, &widgets::ColourButton::colourChanged, this, &DeviceGpsProps::setTextColour);
    connect(ui.widget_TrailColour, &widgets::ColourButton::colourChanged, this, &DeviceGpsProps::setTrailColour);
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &DeviceGpsProps::onSetUnitSystem);
    ui.widget_DeviceAlerts->setTabPage(ui.tabWidget, ui.tabWidget->indexOf(ui.tabDiagnostics));
    ui.widget_DeviceAlerts->setAlerts(m_device->getStatus());
    ui.groupBox_CfgCoordinates->hide();
}

// The tab widget is still alive here, since Qt deletes child widgets later, in the base class
// destructor.
DeviceGpsProps::~DeviceGpsProps() { g_rememberedTab = ui.tabWidget->currentIndex(); }

// Fills the connection, type and name controls. A receiver without a stored name shows the suffix
// of its display name, and nothing is written back; one with a name gets its label rebuilt from
// it.
void DeviceGpsProps::showGeneralSettings()
{
    const devset::DeviceGpsSettings settings = m_device->settings();
    app::setComboTextNoSignals(ui.comboBox_BaudRate, QString::number(settings.baudRate));
    widgets::acceptTypedPortPaths(ui.comboBox_ConnPort);
    fillPortList(m_device->portList());
    app::setCurrentIndexNoSignals(ui.comboBox_Type, settings.type);
    app::setStdTextNoSignals(ui.lineEdit_Name, settings.name);
    if (ui.lineEdit_Name->text().isEmpty())
        app::setTextNoSignals(ui.lineEdit_Name, m_device->labelSuffix(m_device->displayName(false)));
    else
        m_device->setLabel(QString::fromLatin1(kLabelPrefix) + ui.lineEdit_Name->text());
    gui::showListedName(ui.lineEdit_Name, *m_device);
}

// Used both for the list known when the panel opens and for each later update. With COM3 and COM4
// busy and COM4 this receiver's own port, only COM3 stays in the list to be greyed.
void DeviceGpsProps::fillPortList(const QStringList& ports)
{
    // The ports the back end reports busy are greyed out, except this receiver's own, which stays choosable.
    const gui::DeviceController* controller = gui::DeviceController::instance();
    // Without a controller no port counts as busy.
    QStringList inUse = controller ? controller->secondPorts() : QStringList();
    const QString own = QString::fromStdString(m_device->settings().port);
    inUse.removeAll(own);
    app::fillComboBoxNoSignals(ui.comboBox_ConnPort, widgets::portsWithTypedPath(ports, own), inUse, own);
}

// Shows the stored configuration through helpers that keep the controls silent, so merely opening
// the panel does not set the configuration again.
void DeviceGpsProps::showConfiguration()
{
    const devset::DeviceGpsSettings s = m_device->settings();
    app::setCurrentIndexNoSignals(ui.comboBox_PositionSel, s.positionSentence);
    app::setCurrentIndexNoSignals(ui.comboBox_CogSogSel, s.courseSpeedSentence);
    app::setCurrentIndexNoSignals(ui.comboBox_GPSHeadingSel, s.headingSentence);
    app::setCurrentIndexNoSignals(ui.comboBox_SatInfoSel, s.satelliteSentence);
    app::setCurrentIndexNoSignals(ui.comboBox_SysTimeSel, s.timeSentence);
    app::setCheckedNoSignals(ui.checkBox_GPSVerifyChecksum, s.verifyChecksum);
    // The cast gives both branches of the conditional a common pointer type, which two radio
    // button pointers passed to a QAbstractButton parameter can share.
    app::setCheckedNoSignals(s.eastingNorthingInput ? static_cast<QAbstractButton*>(ui.radioButton_EN)
                                                    : ui.radioButton_LL,
                             true);
    app::setComboTextNoSignals(ui.comboBox_Projection, s.osgb ? QStringLiteral("OSGB") : QStringLiteral("UTM"));
    app::setCurrentIndexNoSignals(ui.comboBox_Ellipsoid, s.ellipsoid);
    ui.label_CfgProjection->setEnabled(s.eastingNorthingInput);
    ui.comboBox_Projection->setEnabled(s.eastingNorthingInput);
    // The ellipsoid can be chosen only for easting and northing input on a projection other than
    // OSGB; latitude and longitude input disables both boxes.
    ui.label_CfgEllipsoid->setEnabled(s.eastingNorthingInput && !s.osgb);
    ui.comboBox_Ellipsoid->setEnabled(s.eastingNorthingInput && !s.osgb);
}

// Copies the marker into the controls. It runs when the panel opens and again whenever the model
// reports an updated marker.
void DeviceGpsProps::showMarkerSettings()
{
    if (!m_marker)
        return;
    // A signal blocker silences only the object it is given, here the panel itself. Child controls
    // set without a NoSignals helper still emit and run their slots.
    const QSignalBlocker blockPanel(this);
    const devset::GPSMarker& m = *m_marker;
    // Copies first: the controls' own signals below write back to the marker.
    const int displayType = m.displayText;
    const int size = static_cast<int>(m.displaySize);
    const int trailPoints = m.trailPoints;
    app::setCheckedNoSignals(ui.checkBox_ShowOverlay, m.showOverlay);
    app::setCheckedNoSignals(ui.checkBox_ShowName, m.showName);
    app::setCheckedNoSignals(ui.checkBox_ShowCoordinates, m.showCoords);
    app::setCheckedNoSignals(ui.checkBox_ShowFilled, m.showFilled);
    app::setCheckedNoSignals(ui.checkBox_RotateUsingUSBLHdg, m.rotateOverlayFromUsbl);
    ui.comboBox_DisplayType->setCurrentIndex(displayType);
    ui.spinBox_DisplaySize->setValue(size);
    ui.widget_DrawColour->setColour(m.drawColour);
    ui.widget_TextColour->setColour(m.textColour);
    ui.widget_TrailColour->setColour(m.trailColour);
    ui.spinBox_NoOfTrailPoints->setValue(trailPoints);
    app::setCheckedNoSignals(ui.checkBox_ShowTrail, m.showTrail);
    app::setCheckedNoSignals(ui.checkBox_ShowTrailLinks, m.showTrailLinks);
    {
        // Needed because clearing and refilling the box moves its current index. Unblocked, the
        // first added item would run the slot and store index 0 in the marker before its real
        // iconIndex is read below.
        const QSignalBlocker block(ui.comboBox_DisplayIcon);
        ui.comboBox_DisplayIcon->clear();
        for (const MarkerIcon& icon : markerIcons)
            ui.comboBox_DisplayIcon->addItem(icon.name);
        ui.comboBox_DisplayIcon->setCurrentIndex(m.iconIndex);
    }
    // Display type 3 is the one that draws an icon from markerIcons, so the icon box is of use
    // only then.
    ui.comboBox_DisplayIcon->setEnabled(m.displayText == 3);
    ui.lineEdit_CustomIcon->setText(m.customIconPath);
    ui.pushButton_CustomIconBrowse->setEnabled(m.displayText == 3 && m.iconIndex == CustomMarkerIconIndex);
    app::setTextNoSignals(ui.lineEdit_VesselBowAngle, QString::number(m.vesselBowAngle));
    updateVesselPlot();
    // The vessel's dimensions can be edited only for a receiver of type 0.
    ui.groupBox_VesselSetup->setEnabled(m_device->settings().type == 0);
    updateUnitLabels();
}

// Rewrites the captions and the values together, so a number never stands beside the wrong unit.
// With the suffix "m" the first caption reads "Length(m)".
void DeviceGpsProps::updateUnitLabels()
{
    const QString suffix = gui::AppUnits::unitSuffix(units::length);
    ui.label_Length->setText(QStringLiteral("Length(%1").arg(suffix) + QLatin1Char(')'));
    ui.label_Beam->setText(QStringLiteral("Beam(%1").arg(suffix) + QLatin1Char(')'));
    ui.label_Antenna->setText(QStringLiteral("Antenna Offsets(%1").arg(suffix) + QLatin1Char(')'));
    if (!m_marker)
        return;
    // The bow angle is left out because it is an angle and does not change with the unit of
    // length.
    for (int field : {int(VesselField::Length), int(VesselField::Beam), int(VesselField::AntennaX),
                      int(VesselField::AntennaY)})
        showStoredVesselValue(field);
}

// Reads the marker without a null check, so callers must have made one. The value is in the
// marker's own units; vesselText converts it for display.
double DeviceGpsProps::storedVesselValue(int field) const
{
    switch (fieldOf(field)) {
    case VesselField::Length:
        return m_marker->vesselLengthDm;
    case VesselField::Beam:
        return m_marker->vesselBeamDm;
    case VesselField::BowAngle:
        return m_marker->vesselBowAngle;
    case VesselField::AntennaX:
        return m_marker->antennaOffset[0];
    case VesselField::AntennaY:
        return m_marker->antennaOffset[1];
    }
    return 0.0;
}

void DeviceGpsProps::showStoredVesselValue(int field)
{
    // Indexed by the number of the VesselField, so the order here must follow the enumerators'
    // values. The same holds for the array in vesselEdited.
    QLineEdit* edits[] = {ui.lineEdit_VesselLength, ui.lineEdit_VesselBeam, ui.lineEdit_VesselBowAngle,
                          ui.lineEdit_AntennaX, ui.lineEdit_AntennaY};
    app::setTextNoSignals(edits[field], QString::fromStdString(
                                            vesselText(fieldOf(field), storedVesselValue(field), unitSystem())));
}

// Shared end of the five vessel boxes: parse the text, store the value in the marker, tell the
// model, redraw. The order matters, because the model and the plot both read the marker.
void DeviceGpsProps::vesselEdited(int field)
{
    QLineEdit* edits[] = {ui.lineEdit_VesselLength, ui.lineEdit_VesselBeam, ui.lineEdit_VesselBowAngle,
                          ui.lineEdit_AntennaX, ui.lineEdit_AntennaY};
    if (!m_marker) {
        updateVesselPlot();
        return;
    }
    const VesselEntry entry = readVesselEntry(fieldOf(field), edits[field]->text().toStdString(), unitSystem());
    if (!entry.accepted) {
        // Not a plain number ("1.2.3", "-", "1e3"): the stored value comes back, nothing is stored.
        showStoredVesselValue(field);
        return;
    }
    devset::GPSMarker& m = *m_marker;
    // Length, beam and bow angle are stored as whole numbers. The antenna setter takes all three
    // components at once, so each antenna case hands back the two it does not change, the third of
    // which has no box here.
    switch (fieldOf(field)) {
    case VesselField::Length:
        m.setVesselLength(static_cast<std::int32_t>(entry.stored));
        break;
    case VesselField::Beam:
        m.setVesselBeam(static_cast<std::int32_t>(entry.stored));
        break;
    case VesselField::BowAngle:
        m.setVesselBowAngle(static_cast<std::int32_t>(entry.stored));
        break;
    case VesselField::AntennaX:
        m.setAntennaOffset(entry.stored, m.antennaOffset[1], m.antennaOffset[2]);
        break;
    case VesselField::AntennaY:
        m.setAntennaOffset(m.antennaOffset[0], entry.stored, m.antennaOffset[2]);
        break;
    }
    m_device->onSetMarker(m_marker);
    // Moving the antenna leaves the hull as it is, so only length, beam and bow angle announce new
    // vessel dimensions.
    if (fieldOf(field) != VesselField::AntennaX && fieldOf(field) != VesselField::AntennaY)
        m_device->onSetVesselDims();
    updateVesselPlot();
    // An entry marked as at its bound may differ from what was typed, so the box is rewritten with
    // the value actually stored.
    if (entry.atBound)
        showStoredVesselValue(field);
}

void DeviceGpsProps::on_lineEdit_VesselLength_editingFinished() { vesselEdited(int(VesselField::Length)); }
void DeviceGpsProps::on_lineEdit_VesselBeam_editingFinished() { vesselEdited(int(VesselField::Beam)); }
void DeviceGpsProps::on_lineEdit_VesselBowAngle_editingFinished() { vesselEdited(int(VesselField::BowAngle)); }
void DeviceGpsProps::on_lineEdit_AntennaX_editingFinished() { vesselEdited(int(VesselField::AntennaX)); }
void DeviceGpsProps::on_lineEdit_AntennaY_editingFinished() { vesselEdited(int(VesselField::AntennaY)); }

// Applies one change to the shared marker and then hands it to the model. The change must come
// first, so that whoever is told of it reads the new value. Without a marker the edit is dropped.
template <typename Edit>
void DeviceGpsProps::editMarker(Edit edit)
{
    if (!m_marker)
        return;
    edit(*m_marker);
    m_device->onSetMarker(m_marker);
}

// Draws the hull as a five-point outline, bow up, 0.8 of the scene height long and centred. For a
// scene 200 high, a stored length of 500, a beam of 100 and a bow angle of 90, hullPx is 160, top
// is 20, halfBeam is 16, bowPx is 16 and the shoulders lie at 36.
void DeviceGpsProps::updateVesselPlot()
{
    if (!m_marker)
        return;
    const devset::GPSMarker& m = *m_marker;
    const double W = m_scene->sceneRect().width();
    const double H = m_scene->sceneRect().height();
    const int L = m.vesselLengthDm;
    const int B = m.vesselBeamDm;
    const int lm = L / 10;
    const int bm = B / 10;
    // Stored sizes below 10 become 0 in these whole-number divisions. Leaving here avoids dividing
    // by zero in scale and halfBeam, and keeps the previous drawing, as the scene has not been
    // cleared yet.
    if (lm < 1 || bm < 1)
        return;
    const int hullPx = static_cast<int>(std::floor(0.8 * H + 0.5));
    // Pixels per tenth of the stored length: 160 pixels for a length of 500 give 160 / 50 = 3.2.
    // The antenna offsets are placed with this factor.
    const double scale = static_cast<double>(hullPx) / lm;
    const int cx = static_cast<int>(std::floor(W / 2 + 0.5));
    const int cy = static_cast<int>(std::floor(H / 2 + 0.5));
    // The limits keep the tangent below finite: 10 degrees gives tan 85, about 11.4, and 170 gives
    // tan 5, about 0.09.
    const int a = std::clamp(m.vesselBowAngle, 10, 170);
    const int top = static_cast<int>(H / 10);
    // Multiplies before dividing, since these are integers: 100 * 160 / 500 is 32, while 100 / 500
    // first would be 0.
    const int halfBeam = (B * hullPx / L) / 2;
    // Half the bow angle lies on each side of the centre line, so the bow's depth is halfBeam
    // times the tangent of 90 minus that half. A sharper angle gives a longer bow.
    const int bowPx = static_cast<int>(std::floor(halfBeam * std::tan((90.0 - a / 2.0) * kPi / 180.0) + 0.5));
    qDebug().noquote() << QStringLiteral("updateVesselPlot: xp2 = %1, yp1 = %2").arg(halfBeam).arg(bowPx);
    // A sharp bow on a wide hull could reach past the stern, so its depth stops at the hull's
    // length.
    const int shoulder = top + std::min(bowPx, hullPx);
    m_outline = QPolygonF({QPointF(cx, top), QPointF(cx + halfBeam, shoulder), QPointF(cx + halfBeam, top + hullPx),
                           QPointF(cx - halfBeam, top + hullPx), QPointF(cx - halfBeam, shoulder)});
    const QPen pen(m.drawColour, 1);
    const QBrush brush = m.showFilled ? QBrush(m.drawColour) : QBrush(Qt::NoBrush);
    // Deletes all items of the scene, the old outline included, so m_outlineItem must be set again
    // straight after.
    m_scene->clear();
    m_outlineItem = m_scene->addPolygon(m_outline, pen, brush);
    drawAntennaMarker(cx, cy, scale);
    m_scene->update();
    ui.graphicsView_Vessel->viewport()->repaint();
}

// Marks the antenna on the hull, measured from the hull's centre. It must follow the outline,
// which would otherwise cover it when filled.
void DeviceGpsProps::drawAntennaMarker(int cx, int cy, double scale)
{
    if (scale == 0.0 || !m_marker)
        return;
    const devset::GPSMarker& m = *m_marker;
    const int px = cx + static_cast<int>(std::floor(m.antennaOffset[0] * scale + 0.5));
    // Scene y grows downwards, so a positive offset is subtracted to move towards the bow: 5 at a
    // scale of 3.2 lies 16 pixels above the centre.
    const int py = cy - static_cast<int>(std::floor(m.antennaOffset[1] * scale + 0.5));
    QString image;
    switch (m.displayText) {
    case 1:
        image = QStringLiteral(":/images/devices/markers/square.png");
        break;
    case 2:
        image = QStringLiteral(":/images/devices/markers/triangle.png");
        break;
    case 3:
        // An index outside the table leaves no image, and only the caption is drawn.
        if (m.iconIndex >= 0 && m.iconIndex < static_cast<int>(markerIcons.size()))
            image = markerIcons[static_cast<std::size_t>(m.iconIndex)].resourcePath;
        break;
    default:
        image = QStringLiteral(":/images/devices/markers/circle.png");
        break;
    }
    const QPixmap pixmap(image);
    QGraphicsPixmapItem* item = m_scene->addPixmap(pixmap);
    item->setScale(0.6);
    // The image is shown at 0.6 of its size, so moving it back by 0.3 of its width and height
    // centres it on the antenna: a 20 pixel image shifts by 6.
    item->setPos(static_cast<int>(px - 0.3 * pixmap.width()), static_cast<int>(py - 0.3 * pixmap.height()));
    QFont font;
    font.setPixelSize(8);
    QGraphicsTextItem* caption = m_scene->addText(QStringLiteral("Gps"), font);
    caption->setDefaultTextColor(m.textColour);
    caption->setPos(px + 2, py + 2);
}

void DeviceGpsProps::onProcessGpsRec(VQF::GpsDataRecord r)
{
    app::setPlainTextIfChanged(ui.gpsFixText, m_fixLine.take(r));
}

void DeviceGpsProps::onProcessAsciiString(QString text)
{
    // Text that arrives while the display is paused is dropped, not kept for later.
    if (text.isEmpty() || ui.pauseDisplayCheckBox->isChecked())
        return;
    // appendPlainText starts a new paragraph itself, so line ends left in the text would show as
    // blank lines.
    text.remove(QRegularExpression(QStringLiteral("[\n\t\r]")));
    ui.plainTextEdit_RawGPS->appendPlainText(text);
}

void DeviceGpsProps::onPortsUpdated(QStringList ports) { fillPortList(ports); }

void DeviceGpsProps::onMarkerUpdated()
{
    // Fetched again because the model may now hold another marker object; edits made through the
    // old pointer would then miss it.
    m_marker = m_device->settings().marker;
    showMarkerSettings();
}

void DeviceGpsProps::on_comboBox_ConnPort_currentIndexChanged(QString text)
{
    m_device->onSetConnectionPort(text.toStdString());
}

// Text that is not a number reaches the model as 0.
void DeviceGpsProps::on_comboBox_BaudRate_currentIndexChanged(QString text) { m_device->onSetBaudRate(text.toInt()); }

// The item's index is used as the enum value, here and in the next four slots, so the order of the
// items in the form must match the enums.
void DeviceGpsProps::on_comboBox_PositionSel_currentIndexChanged(int index)
{
    m_device->onSetNMEAPosMessage(static_cast<Processor::EGpsPosMsg>(index));
}

void DeviceGpsProps::on_comboBox_CogSogSel_currentIndexChanged(int index)
{
    m_device->onSetNMEACogSogMessage(static_cast<Processor::EGpsCogSogMsg>(index));
}

void DeviceGpsProps::on_comboBox_GPSHeadingSel_currentIndexChanged(int index)
{
    m_device->onSetNMEAHdgMessage(static_cast<Processor::EGpsHdgMsg>(index));
}

void DeviceGpsProps::on_comboBox_SatInfoSel_currentIndexChanged(int index)
{
    m_device->onSetNMEASatMessage(static_cast<Processor::EGpsSatMsg>(index));
}

void DeviceGpsProps::on_comboBox_SysTimeSel_currentIndexChanged(int index)
{
    m_device->onSetNMEATimeMessage(static_cast<Processor::EGpsTimeMsg>(index));
}

void DeviceGpsProps::on_checkBox_GPSVerifyChecksum_clicked(bool checked) { m_device->onSetVerifyCheckSum(checked); }

void DeviceGpsProps::on_radioButton_EN_clicked(bool)
{
    m_device->onSetEastingNorthingOn(true);
    ui.label_CfgProjection->setEnabled(true);
    ui.comboBox_Projection->setEnabled(true);
    // True for a projection other than OSGB, the only case in which an ellipsoid can be chosen.
    const bool grid = ui.comboBox_Projection->currentText() != QStringLiteral("OSGB");
    ui.label_CfgEllipsoid->setEnabled(grid);
    ui.comboBox_Ellipsoid->setEnabled(grid);
}

void DeviceGpsProps::on_radioButton_LL_clicked(bool)
{
    m_device->onSetEastingNorthingOn(false);
    for (QWidget* w : {static_cast<QWidget*>(ui.label_CfgProjection), static_cast<QWidget*>(ui.comboBox_Projection),
                       static_cast<QWidget*>(ui.label_CfgEllipsoid), static_cast<QWidget*>(ui.comboBox_Ellipsoid)})
        w->setEnabled(false);
}

void DeviceGpsProps::on_comboBox_Projection_currentIndexChanged(QString text)
{
    const bool osgb = text == QStringLiteral("OSGB");
    m_device->onSetIsOSGB(osgb);
    ui.label_CfgEllipsoid->setEnabled(!osgb);
    ui.comboBox_Ellipsoid->setEnabled(!osgb);
}

void DeviceGpsProps::on_comboBox_Ellipsoid_currentIndexChanged(int index) { m_device->onSetEllipsoid(index); }
void DeviceGpsProps::on_checkBox_ShowSatellite_toggled(bool checked) { m_device->onSetShowSatelliteInfo(checked); }
void DeviceGpsProps::on_checkBox_ShowStatus_toggled(bool checked) { m_device->onSetShowStatusInfo(checked); }
void DeviceGpsProps::on_checkBox_ShowHeading_toggled(bool checked) { m_device->onSetShowHeadingInfo(checked); }

void DeviceGpsProps::on_comboBox_Type_currentIndexChanged(QString)
{
    m_device->onSetGPSType(ui.comboBox_Type->currentIndex());
    // Asks the model for the type rather than the box, so the group follows what was actually
    // stored.
    ui.groupBox_VesselSetup->setEnabled(m_device->settings().type == 0);
}

// Sets the label first and then reads the name part back from it, so the marker and the settings
// get the same name. An emptied box clears the label, and the name then comes from the display
// name that remains.
void DeviceGpsProps::on_lineEdit_Name_editingFinished()
{
    const QString name = ui.lineEdit_Name->text();
    if (name.isEmpty()) {
        m_device->setLabel(QString());
    } else {
        for (const gui::DeviceBasePtr& other : m_device->listedDevices()) {
            if (!other || other.get() == m_device.get())
                continue;
            // A name already borne by another listed device is refused: the box is emptied and
            // neither label, marker nor settings change. Devices with "Compass" in their display
            // name are exempt and may share a name with a receiver.
            if (other->labelSuffix(other->displayName(false)) == name &&
                !other->displayName(false).contains(QStringLiteral("Compass"))) {
                ui.lineEdit_Name->clear();
                return;
            }
        }
        m_device->setLabel(QString::fromLatin1(kLabelPrefix) + name);
    }
    const QString namePart = m_device->labelSuffix(m_device->displayName(false));
    editMarker([&](devset::GPSMarker& m) { m.name = namePart; });
    m_device->onSetGPSName(namePart);
}

void DeviceGpsProps::on_clearButton_clicked() { ui.plainTextEdit_RawGPS->clear(); }

// Qt emits clicked only for the user's action, not for setChecked, so filling the boxes in
// showMarkerSettings does not come through this slot or the other clicked ones.
void DeviceGpsProps::on_checkBox_ShowOverlay_clicked(bool c)
{
    editMarker([c](devset::GPSMarker& m) { m.setShowOverlay(c); });
}
void DeviceGpsProps::on_checkBox_ShowName_clicked(bool c)
{
    editMarker([c](devset::GPSMarker& m) { m.setShowName(c); });
}
void DeviceGpsProps::on_checkBox_ShowCoordinates_clicked(bool c)
{
    editMarker([c](devset::GPSMarker& m) { m.setShowCoords(c); });
}
void DeviceGpsProps::on_checkBox_ShowFilled_clicked(bool c)
{
    editMarker([c](devset::GPSMarker& m) { m.setShowFilled(c); });
    // The fill is part of the drawn hull, unlike the overlay, name and trail switches, which need
    // no redraw here.
    updateVesselPlot();
}
void DeviceGpsProps::on_checkBox_ShowTrail_clicked(bool c)
{
    editMarker([c](devset::GPSMarker& m) { m.setShowTrail(c); });
}
void DeviceGpsProps::on_checkBox_ShowTrailLinks_clicked(bool c)
{
    editMarker([c](devset::GPSMarker& m) { m.setShowTrailLinks(c); });
}
void DeviceGpsProps::on_checkBox_RotateUsingUSBLHdg_clicked(bool c)
{
    editMarker([c](devset::GPSMarker& m) { m.setRotateOverlayFromUsbl(c); });
}
// valueChanged also fires when the program sets the box, so showMarkerSettings passes through here
// with the value it has just read from the marker.
void DeviceGpsProps::on_spinBox_DisplaySize_valueChanged(int v)
{
    editMarker([v](devset::GPSMarker& m) { m.setDisplaySize(static_cast<float>(v)); });
}
void DeviceGpsProps::on_spinBox_NoOfTrailPoints_valueChanged(int v)
{
    editMarker([v](devset::GPSMarker& m) { m.setTrailLength(v); });
}

void DeviceGpsProps::on_comboBox_DisplayType_currentIndexChanged(QString)
{
    // The text argument is unused; the index is what the marker stores, so the order of the items
    // carries the meaning.
    const int type = ui.comboBox_DisplayType->currentIndex();
    editMarker([type](devset::GPSMarker& m) { m.setDisplayText(type); });
    ui.comboBox_DisplayIcon->setEnabled(type == 3);
    updateVesselPlot();
}

void DeviceGpsProps::on_comboBox_DisplayIcon_currentIndexChanged(QString)
{
    const int index = ui.comboBox_DisplayIcon->currentIndex();
    editMarker([index](devset::GPSMarker& m) { m.setIconIndex(index); });
    // Browsing makes sense only while icons are shown and the custom one is selected.
    ui.pushButton_CustomIconBrowse->setEnabled(ui.comboBox_DisplayType->currentIndex() == 3 &&
                                               index == CustomMarkerIconIndex);
    updateVesselPlot();
}

// Returns the chosen path, or an empty string when the user cancels. A picker set in m_pickIcon
// takes the place of the dialog.
QString DeviceGpsProps::chooseIconFile() const
{
    if (m_pickIcon)
        return m_pickIcon();
    const QString start = app::store::value(QStringLiteral("charts/load_directory")).toString();
    const filechooser::Answer answer = filechooser::ask(
        nullptr, {QStringLiteral("Select Image"), start, QStringLiteral("Portable Network Graphic file (*.png)"),
                  QString(), QFileDialog::ExistingFile, QFileDialog::AcceptOpen, QFileDialog::Detail, {}});
    if (!answer.accepted || answer.files.isEmpty())
        return QString();
    return answer.files.front();
}

// Starts the copy and returns at once; the marker changes only later, in the answer. Cancelling
// the choice changes nothing.
void DeviceGpsProps::on_pushButton_CustomIconBrowse_clicked()
{
    const QString chosen = chooseIconFile();
    if (chosen.isEmpty()) {
        updateVesselPlot();
        return;
    }
    // The copy is the disk worker's; the marker takes its path once it is made.
    app::diskwork::ask<IconCopy>(
        this,
        [chosen, dataLocation = app::getDataLocation()] {
            // Works only on the captured copies and touches no widget, since it belongs to the
            // disk worker. A file that has vanished since it was chosen is reported as refused.
            if (!QFileInfo::exists(chosen)) {
                IconCopy none;
                none.refused = true;
                return none;
            }
            return storeCustomIcon(chosen, dataLocation);
        },
        [this](const IconCopy& copy) {
            // A refused copy leaves the marker and the path box as they were.
            if (!copy.refused) {
                editMarker([&](devset::GPSMarker& m) { m.setCustomIconPath(copy.path); });
                ui.lineEdit_CustomIcon->setText(copy.path);
            }
            updateVesselPlot();
        });
}

void DeviceGpsProps::setDrawColour(QColor c)
{
    editMarker([c](devset::GPSMarker& m) { m.setDrawColour(c); });
    updateVesselPlot();
}

void DeviceGpsProps::setTextColour(QColor c)
{
    editMarker([c](devset::GPSMarker& m) { m.setTextColour(c); });
    updateVesselPlot();
}

void DeviceGpsProps::setTrailColour(QColor c)
{
    // The vessel plot shows no trail, so it is not redrawn.
    editMarker([c](devset::GPSMarker& m) { m.trailColour = c; });
}

// The argument is ignored: the labels ask AppUnits for the current system, which must therefore
// have changed before the signal is emitted.
void DeviceGpsProps::onSetUnitSystem(units::UnitSystem) { updateUnitLabels(); }

// Makes the panel available for type 34 devices, so it must run before one is asked for. A device
// of another class gets null instead of a panel, and the parent passed in owns the panel made.
void registerGpsPanel()
{
    gui::registerPropertiesPanel({kGpsType}, [](const gui::DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto gps = std::dynamic_pointer_cast<gui::DeviceGps>(device);
        return gps ? new DeviceGpsProps(gps, parent) : nullptr;
    });
}

} // namespace gpspanel
