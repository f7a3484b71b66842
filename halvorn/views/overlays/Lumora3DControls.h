#pragma once
// The palette chooser over a 3-D sonar view. Saved in its layout node as type
// "lumora_3d_controls".

#include "views/overlays/ControlsOverlay.h"

namespace views {

class Lumora3DControls : public ControlsOverlay {
    Q_OBJECT
public:
    static constexpr const char* typeName = "lumora_3d_controls";

    explicit Lumora3DControls(QWidget* parent = nullptr);

    void saveSettings(boost::property_tree::ptree& node) override;
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override;

public slots:
    void onPropertyChanged(int key, QVariant value) override;

protected:
    bool acceptsType(int type) const override { return type == 62; }
    // In the diver mode the frame comes out narrower than the chooser itself.
    int minifiedExtraWidth(int) const override { return -20; }
};

} // namespace views
