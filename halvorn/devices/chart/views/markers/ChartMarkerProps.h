#pragma once
// The small dialog in which the user sets one chart marker's comment,
// display style and position. It edits the marker live (the chart redraws at
// every change) and Cancel on an existing marker puts back what was there.
// Mode 0: a marker just created, which takes the project's default style;
// mode 1: an existing one. Positions are entered as latitude and longitude
// or as UTM easting and northing, by the project's coordinate type.

#include "charts/records/ChartMarker.h"

#include <QDialog>
#include <QMetaType>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QDialogButtonBox;

namespace widgets {
class ColourButton;
}

namespace views {

class ChartMarkerProps : public QDialog {
    Q_OBJECT
public:
    enum Mode : int { NewMarker = 0, ExistingMarker = 1 };

    ChartMarkerProps(std::shared_ptr<ChartMarker> marker, int mode, QWidget* parent = nullptr);
    ~ChartMarkerProps() override;

    const std::shared_ptr<ChartMarker>& marker() const { return m_marker; }

    // The form's controls, by their object names.
    QLineEdit* lineEdit_id = nullptr;
    QCheckBox* checkBox_ShowComment = nullptr;
    QCheckBox* checkBox_ShowCoordinates = nullptr;
    QComboBox* comboBox_DisplayType = nullptr;
    QSpinBox* spinBox_DisplaySize = nullptr;
    QComboBox* comboBox_DisplayIcon = nullptr;
    QLineEdit* lineEdit_CustomIcon = nullptr;
    QPushButton* pushButton_CustomIconBrowse = nullptr;
    widgets::ColourButton* widget_DrawColour = nullptr;
    widgets::ColourButton* widget_TextColour = nullptr;
    QPushButton* pushButton_SetAsDefaults = nullptr;
    QGroupBox* groupBox_Coordinates = nullptr;
    QLineEdit* lineEdit_Latitude = nullptr;
    QLineEdit* lineEdit_Longitude = nullptr;
    QGroupBox* groupBox_UTM = nullptr;
    QDoubleSpinBox* doubleSpinBox_Easting = nullptr;
    QDoubleSpinBox* doubleSpinBox_Northing = nullptr;
    QComboBox* comboBox_UTMZoneHemisphere = nullptr;
    QSpinBox* spinBox_UTMZone = nullptr;
    QLineEdit* lineEdit_MGRSZone = nullptr;
    QPlainTextEdit* plainTextEdit_Comment = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // The picture chooser of "..."; a test answers it. Empty: cancelled.
    using ImageChooser = std::function<QString(const QString& folder)>;
    static void setImageChooser(ImageChooser chooser);

signals:
    void accepted(std::shared_ptr<ChartMarker> markerPtr);
    void rejected(std::shared_ptr<ChartMarker> markerPtr);

public slots:
    void accept() override;
    void reject() override;

private slots:
    void on_comboBox_DisplayType_currentIndexChanged(int index);
    void on_comboBox_DisplayIcon_currentIndexChanged(int index);
    void on_spinBox_DisplaySize_valueChanged(int val);
    void on_lineEdit_id_editingFinished();
    void on_plainTextEdit_Comment_textChanged();
    void on_checkBox_ShowComment_toggled(bool checked);
    void on_checkBox_ShowCoordinates_toggled(bool checked);
    void on_pushButton_CustomIconBrowse_clicked();
    void on_lineEdit_Latitude_editingFinished();
    void on_lineEdit_Longitude_editingFinished();
    void on_doubleSpinBox_Easting_valueChanged(double val);
    void on_doubleSpinBox_Northing_valueChanged(double val);
    void on_comboBox_UTMZoneHemisphere_currentIndexChanged(int index);
    void on_spinBox_UTMZone_valueChanged(int val);
    void on_pushButton_SetAsDefaults_pressed();
    void setDrawColour(QColor newColor);
    void setTextColour(QColor newColor);
    void onLatLongDisplayChanged();
    void onCoordTypeChanged(int coordType);

private:
    void buildForm();
    void fillFromMarker();
    void notifyMarkerChanged();
    void positionFromGrid();
    void updateIconControls();

    std::shared_ptr<ChartMarker> m_marker;
    ChartMarker m_backup;
    int m_mode;
};

// Copies a chosen picture into `folder` (the data folder's "Markers/"; a
// free name "base_n.suffix" when one of that name is there) and gives the
// path to keep; the chosen path itself when it is in that folder already or
// the copy fails. Disk work: the disk worker's.
QString storeMarkerIcon(const QString& chosen, const QString& folder);

} // namespace views

Q_DECLARE_METATYPE(std::shared_ptr<ChartMarker>)
