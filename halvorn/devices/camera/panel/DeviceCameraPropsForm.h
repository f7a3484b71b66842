#pragma once
// The widgets of the camera's settings panel, laid out and named; no behaviour.

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;
class QSlider;
class QTabWidget;
class QWidget;

namespace widgets {
class ColourButton;
}

namespace gui {

struct CameraPropertyRowWidgets {
    QLabel* label = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* value = nullptr;
    QCheckBox* automatic = nullptr;
};

struct DeviceCameraPropsForm {
    // Builds the form into `panel`.
    void setupUi(QWidget* panel);

    QLabel* videoInputLabel = nullptr;
    QComboBox* videoInputComboBox = nullptr;
    QTabWidget* tabWidget = nullptr;

    QWidget* tabDisplay = nullptr;
    QRadioButton* radioButton_SD = nullptr;
    QRadioButton* radioButton_Max = nullptr;
    QLabel* label_Backend = nullptr;
    QComboBox* comboBox_Backend = nullptr;
    QCheckBox* checkBox_DisplayCompass = nullptr;
    QCheckBox* checkBox_CompassLarge = nullptr;
    QComboBox* comboBox_UseHeading = nullptr;
    widgets::ColourButton* widget_OverlayColour = nullptr;
    QComboBox* comboBox_UnitSelection = nullptr;
    QComboBox* comboBox_UnitSelection2 = nullptr;

    QWidget* tabVideoImage = nullptr;
    QCheckBox* flipVerticalCheckBox = nullptr;
    QCheckBox* flipHorizontalCheckBox = nullptr;

    QWidget* tabProcAmp = nullptr;
    // Brightness, contrast, hue, saturation, sharpness, gamma, white balance, gain, backlight compensation.
    CameraPropertyRowWidgets procAmpRows[9];
    QCheckBox* colourEnabledCheckBox = nullptr;
    QComboBox* powerLineFreqComboBox = nullptr;
    QPushButton* defaultsButton = nullptr;

    QWidget* tabCameraControl = nullptr;
    // Zoom, focus, exposure, aperture, pan, tilt, roll.
    CameraPropertyRowWidgets cameraControlRows[7];
    QCheckBox* lowLightCompensationCheckBox = nullptr;
    QPushButton* cameraControlDefaultsButton = nullptr;

    QWidget* tabVideoDecoder = nullptr;
    QComboBox* videoFormatComboBox = nullptr;
    QLabel* signalDetectedValueLabel = nullptr;
    QLabel* linesDetectedValueLabel = nullptr;
    QCheckBox* vcrInputCheckBox = nullptr;

    QWidget* spare = nullptr;   // hidden parent of the pages not in the tab bar
};

} // namespace gui
