#pragma once
// The small read-out of one pressure/depth sensor in the view grid: the
// depth of each valid reading in the program's unit of length, grey once no
// valid reading has come for three seconds, redrawn on a change of units.
// GUI thread only.

#include "views/ViewWidget.h"

#include "vqf/SensorDataRecords.h"

#include <memory>

class QLabel;
class QLineEdit;

namespace gui {

class AliveTimer;
class DeviceDepth;

class DeviceDepthWidget : public views::ViewWidget {
    Q_OBJECT
public:
    static constexpr const char* kLayoutType = "depth_widget";
    static constexpr int kStaleMs = 3000;

    explicit DeviceDepthWidget(QWidget* parent = nullptr);
    ~DeviceDepthWidget() override;

    bool acceptsDevice(const views::ViewDevicePtr& device) override;
    void addDevice(const views::ViewDevicePtr& device) override;
    void removeDevice(const views::ViewDevicePtr& device) override;
    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const views::ViewDeviceList& devices) override;
    views::ViewDevicePtr getDevice() const override;

    QLineEdit* depthEdit() const { return m_depth; }
    const AliveTimer& staleTimer() const { return *m_staleTimer; }

public slots:
    void onProcessDepthRec(VQF::DepthDataRecord depthRec);
    void onTimer();
    void onUnitSystemChanged();

private:
    std::shared_ptr<DeviceDepth> m_device;
    views::ViewDevicePtr m_viewDevice;
    double m_lastDepth = 0.0;
    QLineEdit* m_depth = nullptr;
    std::unique_ptr<AliveTimer> m_staleTimer;
};

} // namespace gui
