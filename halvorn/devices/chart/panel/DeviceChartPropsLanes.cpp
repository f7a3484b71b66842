// The chart panel's "Survey Lanes" tab: the lanes matrix switched on and
// off, its points edited on the display, the number of lanes, start point,
// direction and colour, centring on the chart origin, and the four corners
// of the area as editable coordinates.
#include "devices/chart/panel/DeviceChartProps.h"

#include "application/project/ProjectSettings.h"
#include "application/widgets/NoSignals.h"
#include "charts/geodesy/TransverseMercator.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/views/markers/MarkerCells.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>

namespace gui {

namespace {

// The area's point list holds the four corners followed by their centre, five entries in all. The
// table shows a row for each corner only, so the centre is never edited by hand.
constexpr int kCorners = 4;

// Null when the cell is empty or holds another kind of widget, so callers test the result.
QDoubleSpinBox* cellSpin(QTableWidget* table, int row, int column)
{
    return qobject_cast<QDoubleSpinBox*>(table->cellWidget(row, column));
}

} // namespace

// Loads the tab from the settings and builds a fresh set of spin boxes on each call; the table
// owns its cell widgets and deletes those being replaced. The values come last, from
// refreshLanesTable, once the cells exist.
void DeviceChartProps::refreshLanesPage()
{
    const devset::AreaDefinitionSettings& area = m_chart->settings.lanesMatrix.area;
    app::setCheckedNoSignals(m_ui.checkBox_EnableLanesMatrix, area.displayed);
    m_ui.checkBox_editPoints->setEnabled(m_ui.checkBox_EnableLanesMatrix->isChecked());
    app::setCheckedNoSignals(m_ui.checkBox_editPoints, area.active);
    {
        // Blocked, so that loading the stored values is not taken for the user's edits and sent
        // back to the chart.
        const QSignalBlocker b1(m_ui.spinBox_StartPt), b2(m_ui.spinBox_LaneNo);
        m_ui.spinBox_StartPt->setValue(static_cast<int>(area.startPoint));
        m_ui.spinBox_LaneNo->setValue(static_cast<int>(area.laneNumber));
    }
    // Fewer than four points, or a first corner at exactly 0, 0, counts as an area not yet placed
    // and gets a default one.
    if (area.points.size() < kCorners || (area.points[0].x == 0.0 && area.points[0].y == 0.0)) {
        // A 50 m square around the chart origin, its centre last.
        const CLatLong& origin = m_chart->settings.displayOrigin;
        const app::ProjectSettings* project = views::chartProject();
        const int ellipsoid = project ? project->coordinates.ellipsoid : 9;
        devset::CV3List points;
        // East and north offsets, running round the square from south-west through north-west,
        // north-east and south-east, so neighbours in the list share an edge.
        for (const auto& [east, north] : {std::pair{-25.0, -25.0}, {-25.0, 25.0}, {25.0, 25.0}, {25.0, -25.0}, {0.0, 0.0}}) {
            const CLatLong p = offsetLatLong(origin, east, north, ellipsoid);
            points.push_back(devset::CV3{p.longitude, p.latitude, 0.0});
        }
        m_chart->onSetAreaDefinitionPoints(points);
    }
    QTableWidget* table = m_ui.tableWidget_matrixCoordinates;
    table->setRowCount(kCorners);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int row = 0; row < kCorners; ++row) {
        for (int column = 0; column < 2; ++column) {
            auto* spin = new QDoubleSpinBox(table);
            // The name carries row and column: vertex_2_1 is the latitude of the third corner.
            spin->setObjectName(QStringLiteral("vertex_%1_%2").arg(row).arg(column));
            // The last decimal and the step are 0.000001 degree, about 0.11 m of latitude.
            spin->setDecimals(6);
            spin->setSingleStep(0.000001);
            // A corner is a longitude (X) and a latitude (Y): nothing beyond them is a position.
            if (column == 0)
                spin->setRange(-180.0, 180.0);
            else
                spin->setRange(-90.0, 90.0);
            spin->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &DeviceChartProps::onVertexChanged);
            table->setCellWidget(row, column, spin);
        }
    }
    refreshLanesTable();
}

void DeviceChartProps::refreshLanesTable()
{
    // Set while onVertexChanged hands its points to the chart; an update coming back during that
    // call must not rewrite the cells being edited.
    if (m_updatingAreaPoints)
        return;
    QTableWidget* table = m_ui.tableWidget_matrixCoordinates;
    const devset::CV3List& points = m_chart->settings.lanesMatrix.area.points;
    // Stops at the shorter of list and table: with five points and four rows the centre is left
    // out.
    for (std::size_t i = 0; i < points.size() && static_cast<int>(i) < table->rowCount(); ++i) {
        for (int column = 0; column < 2; ++column) {
            if (QDoubleSpinBox* spin = cellSpin(table, static_cast<int>(i), column)) {
                // Without the block the first changed cell would run onVertexChanged, which reads
                // the whole table and would store the rows not yet loaded.
                const QSignalBlocker block(spin);
                spin->setValue(column == 0 ? points[i].x : points[i].y);
            }
        }
    }
}

// The argument is ignored and the cells are read from the settings, so these must already hold the
// new points.
void DeviceChartProps::onSetAreaDefinitionPoints(devset::CV3List) { refreshLanesTable(); }

// One changed cell sends the whole list: every corner is read back from the table, at the
// precision the spin boxes keep.
void DeviceChartProps::onVertexChanged(double)
{
    QTableWidget* table = m_ui.tableWidget_matrixCoordinates;
    devset::CV3List points;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QDoubleSpinBox* x = cellSpin(table, row, 0);
        const QDoubleSpinBox* y = cellSpin(table, row, 1);
        points.push_back(devset::CV3{x ? x->value() : 0.0, y ? y->value() : 0.0, 0.0});
    }
    // The centre is the mean of the corners: longitudes 10.0, 10.0, 10.2 and 10.2 give 10.1.
    if (points.size() == kCorners) {
        devset::CV3 centre{0.0, 0.0, 0.0};
        for (const devset::CV3& p : points) {
            centre.x += p.x / kCorners;
            centre.y += p.y / kCorners;
        }
        points.push_back(centre);
    }
    m_updatingAreaPoints = true;
    m_chart->onSetAreaDefinitionPoints(points);
    m_updatingAreaPoints = false;
}

void DeviceChartProps::on_checkBox_EnableLanesMatrix_clicked(bool checked)
{
    m_chart->onSetAreaDefinitionEnabled(checked);
    // Points can be edited only while the matrix is on; switching it off disables the box but
    // leaves its tick as it was.
    m_ui.checkBox_editPoints->setEnabled(checked);
}

void DeviceChartProps::on_checkBox_editPoints_clicked(bool checked) { m_chart->onSetAreaDefinitionActive(checked); }
void DeviceChartProps::on_spinBox_LaneNo_valueChanged(int value) { m_chart->onSetNumLanes(value); }
void DeviceChartProps::on_spinBox_StartPt_valueChanged(int value) { m_chart->onSetStartPoint(value); }
void DeviceChartProps::on_pushButton_ToggleDir_pressed() { m_chart->onToggleLaneDirection(); }

void DeviceChartProps::on_pushButton_CentreLanes_pressed()
{
    m_chart->onCentreLanesOnChart(toAppLatLong(m_chart->settings.displayOrigin));
}

void DeviceChartProps::setAreaColour(QColor colour) { m_chart->onSetAreaDefinitionColour(colour); }

} // namespace gui
