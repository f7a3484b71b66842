#pragma once
// The editors of the Models tab for the model picked in the tree: its
// placement on the vehicle, scale, colour, transparency and visibility. Each
// change goes into the shared model record at once and is announced, so the
// 3-D view redraws it and the project saves it; placements of the sonar's
// field of view, the altimeter's beam or the camera linked to the model
// follow it. GUI thread only.

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <memory>

class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class QSlider;

namespace devset {
struct VehicleGuiConfig;
struct VellmoraModel;
}

namespace widgets {
class ColourButton;
}

namespace gui {

class DeviceVehicle;

namespace vehiclepanel {

enum class ModelField { OffsetX, OffsetY, OffsetZ, RotationX, RotationY, RotationZ, Scale };

// Writes an editor's new value into the links that point at model `index`
// named `name` (name and index both match). Offsets and rotations update
// every such link, the scale only the first of field of view, beam, camera.
// True when a link changed.
bool followModelEdit(devset::VehicleGuiConfig& config, std::size_t index, const std::string& name, ModelField field,
                     double value);

} // namespace vehiclepanel

class VehicleModelEditor : public QWidget {
    Q_OBJECT
public:
    VehicleModelEditor(std::shared_ptr<DeviceVehicle> device, QWidget* parent);

    // Shows the model (null: none picked, the editors cleared and disabled).
    void showModel(const std::shared_ptr<devset::VellmoraModel>& model);
    const std::shared_ptr<devset::VellmoraModel>& model() const { return m_model; }
    // The "Hide" and "Show" buttons side by side, for the panel to lay out.
    QWidget* visibilityButtons() const { return m_visibility; }

signals:
    // A link to the model followed an edit: the Display tab reloads.
    void linksChanged();

public slots:
    void on_doubleSpinBox_XOffs_valueChanged(double value);
    void on_doubleSpinBox_YOffs_valueChanged(double value);
    void on_doubleSpinBox_ZOffs_valueChanged(double value);
    void on_doubleSpinBox_XRot_valueChanged(double value);
    void on_doubleSpinBox_YRot_valueChanged(double value);
    void on_doubleSpinBox_ZRot_valueChanged(double value);
    void on_doubleSpinBox_Scale_valueChanged(double value);
    void on_horizontalSlider_ModelTransparency_valueChanged(int value);
    void onColourButtonModelColourChanged(QColor newColor);
    void on_pushButton_showModel_clicked();
    void on_pushButton_hideModel_clicked();

private:
    void setupUi();
    void edit(vehiclepanel::ModelField field, double value);
    void showColour();

    std::shared_ptr<DeviceVehicle> m_device;
    std::shared_ptr<devset::VellmoraModel> m_model;
    QGroupBox* m_rotation = nullptr;
    QGroupBox* m_offset = nullptr;
    QDoubleSpinBox* m_boxes[7] = {};   // by ModelField
    QSlider* m_transparency = nullptr;
    widgets::ColourButton* m_colour = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_hide = nullptr;
    QWidget* m_visibility = nullptr;
};

} // namespace gui
