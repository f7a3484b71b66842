#pragma once
// Palette, gain and range over an imaging-sonar, scanning-sonar or sub-bottom
// profiler view. Saved in its layout node as type "lumora_controls".

#include "views/overlays/ControlsOverlay.h"

namespace widgets {
class SonarControls;
}

namespace views {

class LumoraControls : public ControlsOverlay {
    Q_OBJECT
public:
    static constexpr const char* typeName = "lumora_controls";

    explicit LumoraControls(QWidget* parent = nullptr);

    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;

    widgets::SonarControls* sonarControls() const { return m_sonarControls; }

public slots:
    void onPropertyChanged(int key, QVariant value) override;
    void onUnitSystemChanged();

protected:
    bool acceptsType(int type) const override;
    void deviceBound(const ViewDevicePtr& device) override;
    void devicesChanged() override;

private:
    widgets::SonarControls* m_sonarControls = nullptr;
};

} // namespace views
