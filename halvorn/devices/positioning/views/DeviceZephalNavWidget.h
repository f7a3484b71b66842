#pragma once
// The plan view of the positioning system ("zephalnav_widget"): around a
// centre that stands for the vessel (or the fixed platform), two range rings
// with a cross, the compass letters, range labels, a heading tape with a
// tick per tracked unit, an artificial horizon with pitch and roll, the
// vessel or platform outline, the vessel's GPS trail, and for each selected
// unit a numbered marker at its newest fix with a trail of fading points
// joined by lines. Fed by the device's signals; redrawn from the refresh
// tick when something changed. The items are made once and moved, turned or
// re-texted at each redraw; only a change of what the view is made of (the
// world display, an outline switched on or off) makes the fixed part anew.
// Layers keep the order a fresh build draws in. Items that leave a trail are
// deleted. GUI thread only.

#include "views/ViewWidget.h"

#include "devices/positioning/geometry/PlanGeometry.h"
#include "devices/positioning/geometry/UnitFix.h"
#include "devices/positioning/records/NavRecords.h"

#include "application/geodesy/ChartTypes.h"
#include "application/records/DeviceRecords.h"
#include "vqf/SensorDataRecords.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPolygonF>

#include <array>
#include <bitset>
#include <memory>
#include <vector>

class QGraphicsEllipseItem;
class QGraphicsItem;
class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsPolygonItem;
class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QGraphicsScene;
class QGraphicsView;
class QHBoxLayout;
class QVBoxLayout;

namespace app {
class MarkerGraphicsItem;
}
namespace gui {
class DeviceZephalNav;
}
namespace opengl {
class RefreshTick;
}

namespace views {

struct PlanUnitSlot {
    app::MarkerGraphicsItem* marker = nullptr;
    std::vector<QGraphicsEllipseItem*> pointItems;
    std::vector<QGraphicsLineItem*> linkItems;
    std::vector<positioning::UnitFixRec> fixes;   // newest first
};

struct PlanVesselPoint {
    CLatLong position;
    std::uint64_t gpsTime = 0;
    CUTMEastingNorthing utm;
    QGraphicsEllipseItem* pointItem = nullptr;
    QGraphicsLineItem* linkItem = nullptr;
};

// The fixed part of the plan view: rings, letters, tape, horizon, texts and outlines.
struct PlanStaticItems {
    static constexpr int kTapeTicks = 101;
    static constexpr int kTapeLabels = 11;
    QGraphicsEllipseItem* outerRing = nullptr;
    QGraphicsEllipseItem* innerRing = nullptr;
    QGraphicsLineItem* crossX = nullptr;
    QGraphicsLineItem* crossY = nullptr;
    std::array<QGraphicsSimpleTextItem*, 4> compass{};
    std::array<QGraphicsSimpleTextItem*, 2> rangeLabels{};
    QGraphicsRectItem* band = nullptr;
    QGraphicsLineItem* tapeBase = nullptr;
    std::array<QGraphicsLineItem*, kTapeTicks> tapeTicks{};
    std::vector<QGraphicsLineItem*> unitTicks;   // one per unit, hidden without a fix
    QGraphicsSimpleTextItem* readout = nullptr;
    std::array<QGraphicsSimpleTextItem*, kTapeLabels> tapeLabels{};
    QGraphicsEllipseItem* horizonCircle = nullptr;
    QGraphicsPixmapItem* horizon = nullptr;
    std::array<QGraphicsSimpleTextItem*, 4> attitude{};   // pitch, "P", roll, "R"
    QGraphicsPolygonItem* platform = nullptr;
    QGraphicsPolygonItem* vessel = nullptr;
    // What the items were made for: another shape makes them anew.
    int shape = -1;
};

class DeviceZephalNavWidget : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "zephalnav_widget";
    static constexpr int kUnitCount = 17;
    static constexpr int kReservedFixes = 1000;

    // `tick` is the program's refresh tick when empty.
    explicit DeviceZephalNavWidget(QWidget* parent = nullptr, opengl::RefreshTick* tick = nullptr);
    ~DeviceZephalNavWidget() override;

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    ViewDevicePtr getDevice() const override;
    bool supportsZoomActions() const override;

    // What the view keeps (for its tests and its overlays).
    const PlanUnitSlot& unit(int unitId) const { return m_units[static_cast<std::size_t>(unitId)]; }
    const std::vector<PlanVesselPoint>& vesselTrail() const { return m_vesselTrail; }
    const positioning::PlanLayout& layout() const { return m_layout; }
    double heading() const { return m_heading; }
    float pitch() const { return m_pitch; }
    float roll() const { return m_roll; }
    bool isDirty() const { return m_dirty; }
    QGraphicsScene* scene() const { return m_scene; }
    QGraphicsView* view() const { return m_navView; }
    // The scene point of a fix as the view draws it.
    QPointF toScreen(const positioning::UnitFixRec& fix) const;

public slots:
    void onAppPaletteChanged(const QPalette& palette);
    void onProcessNavDataMsg(const positioning::ZeRavQXNavDataMsg* message);
    void onProcessNavPingID(uint) {}
    void onProcessNavCompassRec(const VQF::CompassDataRecord* record);
    void onProcessNavGPSRec(const VQF::GpsDataRecord* record);
    void onSetUnitSubColour(int unitID, QColor colour);
    void onSetUnitTrailColour(int unitID, QColor colour);
    void onSetSubTrailPoints(ushort points);
    void onSetSubTrailLinksOn(bool on);
    void onSetVesselOverlayOn(bool on);
    void onSetNumGridLines(ushort lines);
    void onSetIsNorthUp(bool) { m_dirty = true; }
    void onSetPingRate(float) { m_dirty = true; }
    void onSetRange(float range);
    void onSetNavConfig(Processor::NavConfig config);
    void onGenericUpdate(bool) { m_dirty = true; }
    void onGuiConfigUpdated();
    void onUnitSystemChanged() {}
    void onEllipsoidChanged(app::CEllipsoid::eEllipsoid ellipsoid);
    void onRefreshTimeout(qint64 msecsElapsed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void buildScene();
    void layoutScene();
    void drawStaticScene(bool update);
    int staticShape();
    void makeStaticItems(int shape);
    void deleteStaticItems();
    void seatVesselItems();
    void putInLayer(QGraphicsItem* item, qreal layer);
    void takeOutUnit(int unit);
    void drawCompassAndRangeLabels();
    void drawHeadingTape();
    void drawHorizon();
    void drawAttitudeTexts();
    void drawPlatformOverlay();
    void drawVesselOverlay();
    void drawVesselTrail();
    void drawUnitPoints(int unit);
    void drawUnitLinks(int unit);
    void drawUnitMarker(int unit);
    void addFix();
    void appendFix(int unit, const positioning::UnitFixRec& fix);
    void updateSelectedUnits();
    void clearUnit(int unit);
    void applyAutoRange();
    void connectRange();
    int ellipsoid() const;
    double range() const;
    bool northUp() const;
    bool worldDisplay() const;
    bool isFixed() const;
    CLatLong fixedPosition() const;
    void takeOut(QGraphicsItem* item);
    void dispose(QGraphicsItem* item);

    QVBoxLayout* m_verticalLayout = nullptr;
    QWidget* m_body = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;
    QGraphicsView* m_navView = nullptr;

    std::shared_ptr<gui::DeviceZephalNav> m_device;
    bool m_dirty = false;
    qint64 m_elapsedMs = 0;
    QGraphicsScene* m_scene = nullptr;
    positioning::PlanLayout m_layout;
    QColor m_lineColour;
    QColor m_labelColour;
    std::array<PlanUnitSlot, kUnitCount> m_units;
    std::bitset<kUnitCount> m_unitEnabled;
    QPolygonF m_vesselShape;
    QPolygonF m_platformShape;
    positioning::ZeRavQXNavDataMsg m_lastMsg;
    double m_heading = 0.0;
    CLatLong m_vesselPosition{0.0, 0.0, 0.0};
    std::uint64_t m_gpsTime = 0;
    QImage m_horizonImage;
    QPixmap m_rolledHorizon;
    QSize m_rolledSize;
    float m_rolledFor = 0.0f;
    bool m_rolledValid = false;
    PlanStaticItems m_static;
    // The vessel trail's items by place in the trail, newest first.
    std::vector<QGraphicsEllipseItem*> m_vesselPointItems;
    std::vector<QGraphicsLineItem*> m_vesselLinkItems;
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    std::vector<PlanVesselPoint> m_vesselTrail;
    QMetaObject::Connection m_rangeConnection;
};

// Registers the view by its layout name and as the default view of type 24.
void registerDeviceZephalNavWidget();

} // namespace views
