#pragma once
// The strip of tool buttons over an imaging sonar's view: the settings the
// user changes most, the online switch and the measurement tools. It asks the
// bound sonars for changes through keyed properties and mirrors what they
// report. One toolbar may serve several sonars (the heads of a group); every
// control then acts on all of them. GUI thread only.

#include "framework/base/DeviceBase.h"
#include "application/records/DistanceMarkerSettings.h"
#include "views/ViewWidget.h"

#include <QList>
#include <QPixmap>
#include <QSharedPointer>

#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolButton;

namespace gui {

class DeviceLumora;
class DistanceMarkerTool;
struct LumoraToolBarForm;

class LumoraToolBar : public views::ViewWidget {
    Q_OBJECT
public:
    explicit LumoraToolBar(QWidget* parent = nullptr);
    ~LumoraToolBar() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }
    // The view's signals are connected: a marker already switched on is drawn.
    void onConnectedToController() override;

    bool isPassive() const { return m_passive; }
    double shownAperture() const { return m_shownAperture; }
    int sectorPingMode() const { return m_sectorPingMode; }
    int verticalBeam() const { return m_verticalBeam; }
    bool targetTrackingEnabled() const { return m_targetTrackingEnabled; }
    // The aperture text drawn on the aperture button, for a given aperture.
    static QString apertureText(double degrees);
    // The one distance-marker tool every bound sonar shares.
    const QSharedPointer<DistanceMarkerTool>& distanceMarkerTool() const { return m_distanceMarkerTool; }

public slots:
    void onPropertyChanged(int key, QVariant value) override;
    void onSetTransmitting(bool online);
    void onBusyChanged(bool busy);
    void onSetSonarPower(bool powerOn);
    void onRecordStart(uint nodeID, uint maxFileSize);
    void onRecordStop(uint nodeID);
    void onReplayMode(bool replay);
    void onDualDisplayUpdated(bool enabled);
    void onSetDualDisplay(bool dualDisplayOn);
    // A bound sonar's marker switch or settings changed: every bound sonar hears it.
    void onSyncDistanceMarker(bool enabled, devset::DistanceMarkerSettings settings);

signals:
    void syncDistanceMarker(bool enabled, devset::DistanceMarkerSettings settings);

private slots:
    void on_toolButton_Online_toggled(bool checked);
    void on_toolButton_AcousticZoom_toggled(bool checked);
    void on_actionChirpOn_triggered();
    void on_actionChirpOff_triggered();
    void on_actionChirpAuto_triggered();
    void on_actionFrequencyAuto_triggered();
    void on_actionFrequencyLow_triggered();
    void on_actionFrequencyHigh_triggered();
    void on_actionFrequencyCombined_triggered();
    void on_actionGridOnLabelsOn_triggered();
    void on_actionGridOnLabelsOff_triggered();
    void on_actionGridOffLabelsOn_triggered();
    void on_actionGridOffLabelsOff_triggered();
    void on_toolButton_Aperture_clicked(bool checked);
    void on_toolButton_pipeDetection_clicked(bool checked);
    void on_toolButton_ViewDB_clicked(bool checked);
    void on_toolButton_targetTracking_toggled(bool checked);
    void on_toolButton_imageFilter_toggled(bool checked);
    void on_toolButton_DiverTarget_toggled(bool checked);
    void on_actionConsecutive_Ping_Three_Sectors_triggered();
    void on_actionConsecutive_Ping_Sectors_1_and_2_triggered();
    void on_actionConsecutive_Ping_Sectors_1_and_3_triggered();
    void on_actionConsecutive_Ping_Sectors_2_and_3_triggered();
    void on_actionPing_Sector_1_triggered();
    void on_actionPing_Sector_2_triggered();
    void on_actionPing_Sector_3_triggered();
    void on_actionSimultaneous_Ping_Three_Sectors_triggered();
    void on_actionSimultaneous_Ping_Sectors_1_and_2_triggered();
    void on_actionSimultaneous_Ping_Sectors_1_and_3_triggered();
    void on_actionSimultaneous_Ping_Sectors_2_and_3_triggered();
    void on_actionMeasurement_triggered();
    void on_actionMeasureLine_triggered();
    void on_actionMeasureArea_triggered();
    void on_actionMeasureEllipse_triggered();
    void on_toolButton_Freeze_toggled(bool checked);
    void on_actionVertBeamWide_triggered();
    void on_actionVertBeamNarrow_triggered();
    void on_toolButton_Trencher_toggled(bool checked);
    void on_toolButton_Power_toggled(bool checked);
    void on_toolButton_PowerCycle_toggled(bool checked);
    void on_spinButton_Brightness_valueChanged(int percent);
    void on_toolButton_Record_toggled(bool checked);
    void on_toolButton_OpenLogFiles_toggled(bool checked);
    // The program's settings page with the bound sonars' pages, open while checked.
    void on_toolButton_Settings_toggled(bool checked);
    void onAppSettingsDestroyed();
    void on_actionDualDisplayOn_triggered();
    void on_actionDualDisplayOff_triggered();
    void on_actionSuperSampling_off_triggered();
    void on_actionSuperSampling_on_triggered();
    void on_actionSuperSampling_x2_triggered();
    void on_actionSuperSampling_x5_triggered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The tool switched on or off: the views draw its renderer (78) or drop it (79).
    void on_SetDistanceMarkerToolEnabledState(bool enabled);
    QList<DeviceBasePtr> boundModels() const;
    // The bound devices that are imaging-sonar models.
    QList<std::shared_ptr<DeviceLumora>> boundSonars() const;
    void followRecorder();
    // Super sampling on every bound sonar: off, or on with an upscale
    // factor; the button then shows the chosen entry.
    void chooseSuperSampling(QAction* entry, bool on, float factor);
    bool anyBoundOfType(int type) const;
    void refreshControls();
    void pullStateFromDevice(const DeviceBasePtr& device);
    void pushStateToDevice(const DeviceBasePtr& device);
    void showChirpMode(int mode);
    void showFrequencyMode(int mode);
    void showAutoFrequency(bool high);
    void applyFrequencyAperture(int mode);
    double dualFrequencyAperture() const;
    void applyDualFrequencyApertureToType65();
    void showAperture(double degrees);
    void showAcousticZoom(bool on);
    void showGridLabels(bool grid, bool labels);
    void showSectorPingMode(int mode);
    void showSectorOrder(bool swapped);
    void showVerticalBeam(int beam);
    void showBatteryLevel(double percent);
    void selectMeasurementTool(int mode, int shape);
    void chooseSectorMode(int mode);
    void chooseVerticalBeam(int beam);
    void chooseGrid(bool grid, bool labels);
    QAction* sectorAction(int mode) const;
    QAction* gridAction(bool grid, bool labels) const;
    bool gridShown() const;
    bool labelsShown() const;
    void setLabelPicture(QLabel* label, const QAction* action);
    QMenu* buildMenu(QToolButton* button, const QList<QAction*>& actions, QActionGroup** group = nullptr);

    std::unique_ptr<LumoraToolBarForm> m_ui;
    QSharedPointer<DistanceMarkerTool> m_distanceMarkerTool;
    bool m_passive = false;
    double m_shownAperture = 0.0;
    bool m_highFrequencyInUse = false;
    QList<QPixmap> m_batteryPixmaps;
    int m_sectorPingMode = 0;
    bool m_targetTrackingEnabled = false;
    QActionGroup* m_frequencyGroup = nullptr;
    int m_verticalBeam = 0;
    bool m_crossCursorSet = false;
    // The models whose status and signals this toolbar follows (a model listed
    // by the grid before it is bound is not in here yet).
    QList<const DeviceBase*> m_bound;
};

} // namespace gui
