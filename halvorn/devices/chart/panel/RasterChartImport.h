#pragma once
// The dialog in which a picture is brought onto the chart as a raster chart
// placed by scale, rotation and an origin point, or such a chart edited. It
// works on a private copy of the record and writes it back, or adds it to
// the chart, only on OK; it reports through `complete` and is closed by its
// owner. The origin is entered as latitude and longitude or as UTM grid
// values on a chosen ellipsoid; the preview turns the picture about the
// chosen origin point.

#include "charts/records/ChartData.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGraphicsPixmapItem;
class QGraphicsView;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace gui {

class DeviceChart;

class RasterChartImport : public QDialog {
    Q_OBJECT
public:
    RasterChartImport(std::shared_ptr<DeviceChart> chart, std::shared_ptr<RasterChartData> edited,
                      QWidget* parent = nullptr);
    ~RasterChartImport() override;

    const RasterChartData& workingCopy() const { return m_work; }
    QGraphicsPixmapItem* previewItem() const { return m_previewItem; }

    QLineEdit* lineEdit_BitmapFile = nullptr;
    QPushButton* pushButton_ImportImage = nullptr;
    QComboBox* comboBox_ChartOrigin = nullptr;
    QDoubleSpinBox* doubleSpinBox_ScaleX = nullptr;
    QDoubleSpinBox* doubleSpinBox_ScaleY = nullptr;
    QDoubleSpinBox* doubleSpinBox_Rotation = nullptr;
    QLineEdit* lineEdit_Latitude = nullptr;
    QLineEdit* lineEdit_Longitude = nullptr;
    QDoubleSpinBox* doubleSpinBox_Easting = nullptr;
    QSpinBox* spinBox_UTMZone = nullptr;
    QLineEdit* lineEdit_MGRSZone = nullptr;
    QDoubleSpinBox* doubleSpinBox_Northing = nullptr;
    QComboBox* comboBox_UTMZoneHemisphere = nullptr;
    QComboBox* comboBox_Ellipsoid = nullptr;
    QGraphicsView* graphicsView = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

signals:
    void complete(bool accepted, bool edited);

private slots:
    void onButtonBoxAccepted();
    void onButtonBoxRejected();
    void onAppPaletteChanged(const QPalette& palette);
    void onLatLongDisplayChanged();
    void on_pushButton_ImportImage_clicked();
    void on_lineEdit_Latitude_editingFinished();
    void on_lineEdit_Longitude_editingFinished();
    void on_doubleSpinBox_Easting_valueChanged(double val);
    void on_doubleSpinBox_Northing_valueChanged(double val);
    void on_spinBox_UTMZone_valueChanged(int val);
    void on_comboBox_UTMZoneHemisphere_currentIndexChanged(int index);
    void on_comboBox_Ellipsoid_currentIndexChanged(int index);
    void on_comboBox_ChartOrigin_currentIndexChanged(int index);
    void on_doubleSpinBox_Rotation_valueChanged(double val);
    void on_doubleSpinBox_ScaleX_valueChanged(double val);
    void on_doubleSpinBox_ScaleY_valueChanged(double val);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void setOriginGridFields(const CLatLong& position);
    void setOriginFromGrid(const CUTMEastingNorthing& grid);
    CUTMZone currentGridZone(double northing) const;
    void editLatOrLong(bool latitude);
    void refreshPreview();
    void updatePreviewTransform();

    std::shared_ptr<DeviceChart> m_chart;
    std::shared_ptr<RasterChartData> m_edited;
    RasterChartData m_work;
    QGraphicsPixmapItem* m_previewItem = nullptr;
};

// The ellipsoid names of the import dialogs' lists, by index.
QStringList ellipsoidListNames();

} // namespace gui
