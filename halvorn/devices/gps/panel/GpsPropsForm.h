/*
 * Keeps plain pointers to the widgets, with no logic or other state, so the panel and the tests
 * that fetch the struct through the panel's form() reach the same objects. The pointers are null
 * until setupUi has run, so that call has to come first. The struct has no destructor and frees
 * nothing, and once the panel is destroyed the pointers dangle. Because the widget classes are
 * merely declared here, code that calls a widget must include that widget's header.
 */
#pragma once
// The widgets of the GPS settings panel by their object names, on four tabs:
// "General" (port, baud rate, last fix, kind and name), "Configuration" (which
// NMEA sentence gives each part of the fix), "Display" (view switches, chart
// symbol, trail and the vessel outline with its plan view) and "Diagnostics"
// (raw input and alerts). Built by setupUi on the panel; owned by it.

class QCheckBox;
class QComboBox;
class QFrame;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace gui {
class DeviceAlertsWidget;
}
namespace widgets {
class ColourButton;
}

namespace gpspanel {

struct GpsPropsForm {
    QTabWidget* tabWidget = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabConfiguration = nullptr;
    QWidget* tabDisplay = nullptr;
    QWidget* tabDiagnostics = nullptr;

    QGroupBox* groupBox_Connection = nullptr;
    QLabel* label_DevPort = nullptr;
    // Busy ports stay listed but cannot be chosen, apart from the one the receiver itself uses.
    // The test reads that state from the combo's QStandardItemModel items, so another kind of
    // model would break it.
    QComboBox* comboBox_ConnPort = nullptr;
    QLabel* label_BaudRate = nullptr;
    QComboBox* comboBox_BaudRate = nullptr;
    QGroupBox* groupBox_FixInfo = nullptr;
    QPlainTextEdit* gpsFixText = nullptr;
    QLabel* label_Type = nullptr;
    QComboBox* comboBox_Type = nullptr;
    QLabel* label_Name = nullptr;
    QLineEdit* lineEdit_Name = nullptr;

    QGroupBox* groupBox_CfgMsgSelect = nullptr;
    QLabel* label_CfgPosition = nullptr;
    // Picking GGA here ends up as the value 3 in the settings block sent to the back end, and from
    // then on RMC records carry no position.
    QComboBox* comboBox_PositionSel = nullptr;
    QLabel* label_CfgCogSog = nullptr;
    QComboBox* comboBox_CogSogSel = nullptr;
    QLabel* label_CfgHeading = nullptr;
    QComboBox* comboBox_GPSHeadingSel = nullptr;
    QLabel* label_CfgSatInfo = nullptr;
    QComboBox* comboBox_SatInfoSel = nullptr;
    QLabel* label_CfgSysTime = nullptr;
    QComboBox* comboBox_SysTimeSel = nullptr;
    QFrame* frame_FixedPos = nullptr;
    QLabel* label_CfgVerifyChecksum = nullptr;
    QCheckBox* checkBox_GPSVerifyChecksum = nullptr;
    QFrame* frame_UsblOffset = nullptr;
    QGroupBox* groupBox_CfgCoordinates = nullptr;
    QLabel* label_CfgFormat = nullptr;
    QRadioButton* radioButton_LL = nullptr;
    QRadioButton* radioButton_EN = nullptr;
    QLabel* label_CfgProjection = nullptr;
    QComboBox* comboBox_Projection = nullptr;
    QLabel* label_CfgEllipsoid = nullptr;
    QComboBox* comboBox_Ellipsoid = nullptr;

    QGroupBox* groupBox_Display = nullptr;
    QCheckBox* checkBox_ShowSatellite = nullptr;
    QCheckBox* checkBox_ShowHeading = nullptr;
    QCheckBox* checkBox_ShowStatus = nullptr;
    QGroupBox* groupBox_Chart = nullptr;
    QCheckBox* checkBox_ShowCoordinates = nullptr;
    QCheckBox* checkBox_ShowName = nullptr;
    QLabel* label_DisplayType = nullptr;
    // The custom icon's browse button can be clicked when this is at index 3 and
    // comboBox_DisplayIcon is on its last entry.
    QComboBox* comboBox_DisplayType = nullptr;
    QLabel* label_Size = nullptr;
    QSpinBox* spinBox_DisplaySize = nullptr;
    QLabel* label_Icon = nullptr;
    QComboBox* comboBox_DisplayIcon = nullptr;
    QLineEdit* lineEdit_CustomIcon = nullptr;
    QPushButton* pushButton_CustomIconBrowse = nullptr;
    QLabel* label_Colour = nullptr;
    widgets::ColourButton* widget_DrawColour = nullptr;
    QLabel* label_NoOfTrailPoints = nullptr;
    QSpinBox* spinBox_NoOfTrailPoints = nullptr;
    QLabel* label_TextColour = nullptr;
    widgets::ColourButton* widget_TextColour = nullptr;
    QCheckBox* checkBox_ShowTrail = nullptr;
    QLabel* label_TrailColour = nullptr;
    widgets::ColourButton* widget_TrailColour = nullptr;
    QCheckBox* checkBox_ShowTrailLinks = nullptr;
    QGroupBox* groupBox_VesselSetup = nullptr;
    QCheckBox* checkBox_ShowOverlay = nullptr;
    QCheckBox* checkBox_ShowFilled = nullptr;
    QCheckBox* checkBox_RotateUsingUSBLHdg = nullptr;
    QFrame* frame = nullptr;
    QLabel* label_Length = nullptr;
    // Shows metres or feet while the marker stores tenths of a metre, held to 10 to 1500: typing
    // 200 in metres stores 1500 and the text becomes 150.
    QLineEdit* lineEdit_VesselLength = nullptr;
    QLabel* label_Beam = nullptr;
    QLineEdit* lineEdit_VesselBeam = nullptr;
    QLabel* label_BowAngle = nullptr;
    // The marker keeps 45 for a typed 44.5, yet the edit goes on showing 44.5.
    QLineEdit* lineEdit_VesselBowAngle = nullptr;
    QLabel* label_Antenna = nullptr;
    QLabel* label_X = nullptr;
    QLineEdit* lineEdit_AntennaX = nullptr;
    QLabel* label_Y = nullptr;
    QLineEdit* lineEdit_AntennaY = nullptr;
    QGraphicsView* graphicsView_Vessel = nullptr;

    QGroupBox* groupBox_DiagInput = nullptr;
    QPlainTextEdit* plainTextEdit_RawGPS = nullptr;
    QCheckBox* pauseDisplayCheckBox = nullptr;
    QPushButton* clearButton = nullptr;
    QGroupBox* groupBox_Alerts = nullptr;
    gui::DeviceAlertsWidget* widget_DeviceAlerts = nullptr;

    // Slots that read the members must not fire before this has filled them in.
    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);
};

} // namespace gpspanel
