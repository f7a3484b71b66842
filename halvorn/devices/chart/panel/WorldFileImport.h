#pragma once
// The dialog in which a picture placed by an ESRI world file is added to the
// chart, or such a chart edited: how the world file is read (ellipsoid, UTM
// zone and hemisphere, which point of the picture is the origin), the values
// it gives (the picture's length and height on the ground, skew,
// convergence, the origin's position) and a preview. It works on a private
// copy of the record, writes it only on OK, reports through `complete` and
// is closed by its owner.

#include "charts/records/ChartData.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gui {

class DeviceChart;

class WorldFileImport : public QDialog {
    Q_OBJECT
public:
    WorldFileImport(std::shared_ptr<DeviceChart> chart, std::shared_ptr<WorldFileData> edited,
                    QWidget* parent = nullptr);
    ~WorldFileImport() override;

    const WorldFileData& workingCopy() const { return m_work; }

    QComboBox* comboBox_Ellipsoid = nullptr;
    QSpinBox* spinBox_UTMZone = nullptr;
    QLineEdit* lineEdit_MGRSZone = nullptr;
    QComboBox* comboBox_UTMZoneHemisphere = nullptr;
    QComboBox* comboBox_ChartOrigin = nullptr;
    QLineEdit* lineEdit_WorldFile = nullptr;
    QPushButton* pushButton_ImportWorldFile = nullptr;
    QLineEdit* lineEdit_BitmapFile = nullptr;
    QLabel* label_ChartLength = nullptr;
    QDoubleSpinBox* doubleSpinBox_ChartLength = nullptr;
    QLabel* label_ChartHeight = nullptr;
    QDoubleSpinBox* doubleSpinBox_ChartHeight = nullptr;
    QDoubleSpinBox* doubleSpinBox_SkewAngle = nullptr;
    QDoubleSpinBox* doubleSpinBox_Convergence = nullptr;
    QLineEdit* lineEdit_Latitude = nullptr;
    QLineEdit* lineEdit_Longitude = nullptr;
    QDoubleSpinBox* doubleSpinBox_Easting = nullptr;
    QDoubleSpinBox* doubleSpinBox_Northing = nullptr;
    QGraphicsView* graphicsView = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

signals:
    void complete(bool accepted, bool edited);

private slots:
    void onButtonBoxAccepted();
    void onButtonBoxRejected();
    void onAppPaletteChanged(const QPalette& palette);
    void onSetUnitSystem(int units);
    void on_pushButton_ImportWorldFile_clicked();
    void on_spinBox_UTMZone_valueChanged(int val);
    void on_comboBox_UTMZoneHemisphere_currentIndexChanged(int index);
    void on_comboBox_Ellipsoid_currentIndexChanged(int index);
    void on_comboBox_ChartOrigin_currentIndexChanged(int index);
    void on_doubleSpinBox_SkewAngle_valueChanged(double) {}
    void on_doubleSpinBox_Convergence_valueChanged(double) {}
    void on_doubleSpinBox_ChartLength_valueChanged(double) {}
    void on_doubleSpinBox_ChartHeight_valueChanged(double) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    bool imported() const { return !m_work.worldFile.empty() || !m_work.rasterFile.empty(); }
    void refreshImportedValues();
    void showOriginLatLong();
    void replaceLabelUnits(QLabel* label);

    std::shared_ptr<DeviceChart> m_chart;
    std::shared_ptr<WorldFileData> m_edited;
    WorldFileData m_work;
    int m_shownUnits = 0;
};

} // namespace gui
