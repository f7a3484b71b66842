#pragma once
// The widgets of the GPS view, by their object names: the sky plot and
// twelve signal bars on the left, position, course, speed, heading, time and
// fix status on the right. Built by setupUi on the view; owned by it.

#include <QString>

#include <array>

class QDoubleSpinBox;
class QFrame;
class QGraphicsView;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QVBoxLayout;
class QWidget;
class DoubleSpinBoxUnits;

namespace views {

struct GpsWidgetForm {
    static constexpr int kSatelliteSlots = 12;

    QHBoxLayout* horizontalLayout = nullptr;
    QFrame* frame_Diagnostics = nullptr;
    QGraphicsView* gpsView = nullptr;
    QWidget* widget_Satelittes = nullptr;
    std::array<QProgressBar*, kSatelliteSlots> progressBar_Sat{};
    std::array<QLabel*, kSatelliteSlots> label_Sat{};
    QFrame* frame_GPS = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QGroupBox* groupBox_GPSPosition = nullptr;
    QLineEdit* lineEdit_LatNS = nullptr;
    QLineEdit* lineEdit_LatEW = nullptr;
    QLineEdit* lineEdit_LatPos = nullptr;
    QLineEdit* lineEdit_LonPos = nullptr;
    QWidget* widget_GpsData = nullptr;
    QLabel* label_Heading = nullptr;
    QLabel* label_Course = nullptr;
    QLabel* label_Time = nullptr;
    QLabel* label_Speed = nullptr;
    QLineEdit* lineEdit_Hdg = nullptr;
    QLineEdit* lineEdit_COG = nullptr;
    QLineEdit* lineEdit_Time = nullptr;
    DoubleSpinBoxUnits* doubleSpinBox_SOG = nullptr;
    QGroupBox* groupBox_Status = nullptr;
    QLineEdit* lineEdit_Fix = nullptr;
    QLineEdit* lineEdit_Hdop = nullptr;
    QLineEdit* lineEdit_SatsUsed = nullptr;

    void setupUi(QWidget* view);
};

} // namespace views
