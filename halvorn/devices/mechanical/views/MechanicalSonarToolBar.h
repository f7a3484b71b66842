#pragma once
// The one-line toolbar beside a scanning-sonar view: every control calls a
// slot of each scanning sonar of its view, or sends a view property the
// models store; it mirrors the models' state with its signals blocked and
// obeys the hand controller's keys the models relay. GUI thread only.

#include "views/ViewWidget.h"
#include "devices/mechanical/views/MechanicalSonarToolBarForm.h"

#include <memory>
#include <vector>

namespace gui {
class DeviceMechanicalSonar;
}

namespace views {

class MechanicalSonarToolBar : public ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "mechanical_sonar_toolbar";
    // The sector presets, 1 the full circle, then 90 up, right, down, left and 180 up, right, down, left.
    struct Preset {
        double start;
        double end;
    };
    static const Preset kPresets[9];

    explicit MechanicalSonarToolBar(QWidget* parent = nullptr);
    ~MechanicalSonarToolBar() override;

    bool acceptsDevice(const ViewDevicePtr& device) override;
    void addDevice(const ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;
    bool hidesFrameHeader() const override { return true; }

    void applySectorPreset(int preset);
    void showGridLabelsState(bool grid, bool labels);
    void updateFromDevices();
    const MechanicalSonarToolBarForm& form() const { return m_ui; }
    const QList<int>& frequencies() const { return m_frequencies; }

signals:
    void setIsNorthUp(bool enabled);

public slots:
    void onPropertyChanged(int key, QVariant value) override;
    void on_comboBox_Frequency_currentIndexChanged(int index);
    void on_comboBox_Resolution_currentIndexChanged(int index);
    void on_toolButton_Online_toggled(bool checked);
    void on_toolButton_Sector_toggled(bool checked);
    void on_toolButton_Clockwise_toggled(bool checked);
    void on_toolButton_AcousticZoom_toggled(bool checked);
    void on_toolButton_ScreenLock_toggled(bool checked);
    void on_actionCircle_triggered();
    void on_actionUp_triggered();
    void on_actionRight_triggered();
    void on_actionDown_triggered();
    void on_actionLeft_triggered();
    void on_actionUpHalf_triggered();
    void on_actionRightHalf_triggered();
    void on_actionDownHalf_triggered();
    void on_actionLeftHalf_triggered();
    void on_actionGridOnLabelsOn_triggered();
    void on_actionGridOnLabelsOff_triggered();
    void on_actionGridOffLabelsOn_triggered();
    void on_actionGridOffLabelsOff_triggered();
    void on_toolButton_Snapshot_clicked();
    void on_toolButton_NorthUp_toggled(bool checked);

private:
    std::vector<std::shared_ptr<gui::DeviceMechanicalSonar>> sonars() const;
    void chooseSector(QAction* action, int preset, bool continuous);
    void chooseGrid(QAction* action, bool grid, bool labels);
    void fitToContents();

    MechanicalSonarToolBarForm m_ui;
    QList<int> m_frequencies;
};

// The channel frequency (kHz) of a version reply's frequency code; nothing
// outside 0..12.
int frequencyOfCode(int code);
// A snapshot of a sonar; installed by the program (the snapshot's surface and
// dialog live outside the views).
void setSnapshotTaker(std::function<void(gui::DeviceMechanicalSonar&)> take);

} // namespace views
