#pragma once
// The unit table's configuration dialog: which units are selected, each
// unit's colour, the table's size and which columns it shows. It has no OK
// or Cancel: each change goes to the device at once. GUI thread only.

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace gui {
class DeviceBase;
class DeviceZephalNav;
}
namespace widgets {
class ColourButton;
}

namespace views {

class UnitTableConfiguration : public QDialog {
    Q_OBJECT
public:
    UnitTableConfiguration(std::shared_ptr<gui::DeviceBase> device, QWidget* parent = nullptr);

    QCheckBox* unitBox(int unit) const { return m_units[static_cast<std::size_t>(unit)]; }
    QComboBox* unitCombo() const { return m_unitId; }
    QComboBox* sizeCombo() const { return m_size; }
    QPushButton* selectAll() const { return m_selectAll; }
    QPushButton* selectNone() const { return m_selectNone; }
    widgets::ColourButton* colourButton() const { return m_colour; }
    QCheckBox* showBox(int column) const { return m_show[static_cast<std::size_t>(column)]; }

public slots:
    void on_pushButton_SelectNone_clicked();
    void on_comboBox_UnitTableSize_currentIndexChanged(int index);
    void on_checkBox_ShowUnitTableLocations_toggled(bool checked);
    void on_checkBox_ShowUnitTableRanges_toggled(bool checked);
    void on_checkBox_ShowUnitTableBearings_toggled(bool checked);
    void on_checkBox_ShowUnitTableDepths_toggled(bool checked);
    void on_comboBox_UnitID_currentIndexChanged(int index);
    void setUnitColour(QColor newColor);
    void updateUnitsSelected();

private:
    void buildForm();
    void unitClicked(int unit, bool checked);

    std::shared_ptr<gui::DeviceZephalNav> m_device;
    std::array<QCheckBox*, 17> m_units{};
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_selectNone = nullptr;
    QComboBox* m_unitId = nullptr;
    widgets::ColourButton* m_colour = nullptr;
    QComboBox* m_size = nullptr;
    std::array<QCheckBox*, 4> m_show{};
};

} // namespace views
