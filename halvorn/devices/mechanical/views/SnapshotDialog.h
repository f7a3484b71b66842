#pragma once
// The dialog a scanning-sonar snapshot opens: the snapshot's name, its
// origin as latitude and longitude or UTM easting and northing on a chosen
// ellipsoid, the charts that take it as raster data, and a preview. OK offers
// the picture for saving as a TIFF file with an ESRI world file and hands
// the record to the chosen charts. GUI thread only.

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QDialogButtonBox;
class QGraphicsView;
class QLineEdit;
class QListWidget;
class QSpinBox;
class RasterChartData;

namespace gui {
class DeviceMechanicalSonar;
}

namespace views {

class SnapshotDialog : public QDialog {
    Q_OBJECT
public:
    // Where the world file goes: asked of the user (a save dialog) unless replaced (tests).
    using SavePathChooser = std::function<QString(QWidget* parent, const QString& proposed)>;
    static void setSavePathChooser(SavePathChooser choose);
    // Opens a folder in the desktop's file browser unless replaced (tests).
    static void setFolderOpener(std::function<void(const QString& folder)> open);
    // The charts listed: their names and whether each shows the sonar with mosaicing on; installed by the program.
    struct ChartEntry {
        QString name;
        bool checked = false;
        std::function<void(std::shared_ptr<RasterChartData>)> take;
    };
    static void setChartLister(std::function<std::vector<ChartEntry>(const gui::DeviceMechanicalSonar&)> list);

    SnapshotDialog(std::shared_ptr<gui::DeviceMechanicalSonar> device, std::shared_ptr<RasterChartData> record,
                   QWidget* parent = nullptr);
    ~SnapshotDialog() override;

    std::shared_ptr<RasterChartData> record() const { return m_record; }

signals:
    void complete(bool cancelled);

public slots:
    void onButtonBoxAccepted();
    void onButtonBoxRejected();
    void on_pushButton_ChartsSelectAll_clicked();
    void on_pushButton_ChartsSelectNone_clicked();
    void on_lineEdit_SnapshotName_editingFinished() {}
    void on_lineEdit_Latitude_editingFinished();
    void on_lineEdit_Longitude_editingFinished();
    void on_doubleSpinBox_Easting_valueChanged(double value);
    void on_doubleSpinBox_Northing_valueChanged(double value);
    void on_spinBox_UTMZone_valueChanged(int value);
    void on_comboBox_UTMZoneHemisphere_currentIndexChanged(int index);
    void on_comboBox_Ellipsoid_currentIndexChanged(int index);
    void onLatLongDisplayChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The record goes to the charts ticked in the list, and the dialog is done.
    void handOver();
    // The save dialog proposing `proposed` (its folder made), then the files written.
    void saveAs(const QString& proposed);
    bool leftAsShown(const QLineEdit* edit, double stored) const;
    void buildForm();
    void showGrid();
    void gridChanged(double easting, double northing);

    std::shared_ptr<gui::DeviceMechanicalSonar> m_device;
    std::shared_ptr<RasterChartData> m_record;
    std::vector<ChartEntry> m_charts;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    QDoubleSpinBox* m_easting = nullptr;
    QDoubleSpinBox* m_northing = nullptr;
    QSpinBox* m_zone = nullptr;
    QLineEdit* m_band = nullptr;
    QComboBox* m_hemisphere = nullptr;
    QComboBox* m_ellipsoid = nullptr;
    QListWidget* m_chartList = nullptr;
    QGraphicsView* m_preview = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    bool m_saving = false;   // from OK until the record is handed over
};

// The snapshot of a sonar: its position and rotation, its off-screen surface
// (made on its first snapshot), and one dialog at a time.
void takeSonarSnapshot(gui::DeviceMechanicalSonar& sonar);
// The dialog of a sonar's last snapshot still open, for tests.
SnapshotDialog* openSnapshotDialog(const gui::DeviceMechanicalSonar& sonar);

} // namespace views
