/*
 * Builds the widget tree of the camera settings panel in one pass and leaves pointers to the
 * controls in the form's fields, for other code to fill and connect. setupUi lays out the video
 * input row and an empty tab widget, then the five pages in turn, through small helpers that
 * create and name a widget in one expression. The two property pages are driven by name tables
 * whose order becomes the index order of the row arrays. The pages finish under a hidden holder,
 * so the caller must add those it wants shown. Qt parents own the widgets; the fields own nothing.
 */
#include "devices/camera/panel/DeviceCameraPropsForm.h"

#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gui {

namespace {

// Returns the widget with its own type, so one expression can create, name and store it. The name
// is copied into a QString, so a temporary buffer will do as the argument.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    return named(new QLabel(QString::fromLatin1(text), parent), name);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text)
{
    return named(new QCheckBox(QString::fromLatin1(text), parent), name);
}

struct RowNames {
    const char* prefix;   // the object names' stem: brightness → brightnessLabel, autoBrightnessCheckBox
    // A full object name, used as it stands, whereas the prefix gets Label, Slider or LineEdit
    // appended.
    const char* autoName;
    const char* text;
};

// One property row: label, slider, value box and auto box in columns first, first+1.. of the grid.
CameraPropertyRowWidgets propertyRow(QWidget* page, QGridLayout* grid, int row, const RowNames& names,
                                     const int columns[4], bool fullRange)
{
    CameraPropertyRowWidgets widgets;
    const QByteArray stem(names.prefix);
    widgets.label = label(page, stem + "Label", names.text);
    widgets.slider = named(new QSlider(Qt::Horizontal, page), stem + "Slider");
    // Without fullRange the slider keeps Qt's own defaults, a range of 0 to 99 with the value at
    // 0.
    if (fullRange) {
        widgets.slider->setRange(0, 255);
        widgets.slider->setValue(127);
    }
    widgets.value = named(new QLineEdit(page), stem + "LineEdit");
    widgets.value->setReadOnly(true);
    widgets.automatic = named(new QCheckBox(page), names.autoName);
    // The grid columns come from the array and need not be adjacent: {0, 2, 4, 5} leaves columns 1
    // and 3 empty.
    grid->addWidget(widgets.label, row, columns[0]);
    grid->addWidget(widgets.slider, row, columns[1]);
    grid->addWidget(widgets.value, row, columns[2]);
    grid->addWidget(widgets.automatic, row, columns[3]);
    return widgets;
}

} // namespace

// Call it once for a panel, before any field is used: it installs the panel's layout and sets
// every pointer field. It connects no signals, so the initial states set on the way reach no
// handler.
void DeviceCameraPropsForm::setupUi(QWidget* panel)
{
    panel->setObjectName(QStringLiteral("DeviceCameraProps"));
    panel->setWindowTitle(QStringLiteral("Form"));
    panel->resize(450, 540);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* inputRow = new QHBoxLayout;
    videoInputLabel = label(panel, "videoInputLabel", "Video Input");
    videoInputLabel->setMaximumSize(100, 20);
    videoInputComboBox = named(new QComboBox(panel), "videoInputComboBox");
    inputRow->addWidget(videoInputLabel);
    inputRow->addWidget(videoInputComboBox);
    outer->addLayout(inputRow);

    tabWidget = named(new QTabWidget(panel), "tabWidget");
    tabWidget->setTabPosition(QTabWidget::North);
    tabWidget->setIconSize(QSize(12, 12));
    tabWidget->setMinimumSize(50, 25);
    outer->addWidget(tabWidget);

    // Display.
    tabDisplay = named(new QWidget, "tabDisplay");
    auto* display = new QVBoxLayout(tabDisplay);
    auto* resolution = named(new QGroupBox(QStringLiteral("Camera Display Resolution"), tabDisplay),
                             "groupBox_CameraResolution");
    auto* resolutionGrid = new QGridLayout(resolution);
    QLabel* frameSize = label(resolution, "label_FrameSize", "Frame Size");
    frameSize->setFixedWidth(86);
    radioButton_SD = named(new QRadioButton(QStringLiteral("Default (e.g. 640 x 480)"), resolution), "radioButton_SD");
    // Both radio buttons have the group box as parent, which makes them exclusive: checking the
    // other one clears this one.
    radioButton_SD->setChecked(true);
    radioButton_Max = named(new QRadioButton(QStringLiteral("Maximum Resolution"), resolution), "radioButton_Max");
    label_Backend = label(resolution, "label_Backend", "Backend");
    comboBox_Backend = named(new QComboBox(resolution), "comboBox_Backend");
    // The order fixes the indexes, from Auto at 0 to GStreamer at 5, so any selection by index
    // depends on it.
    comboBox_Backend->addItems({QStringLiteral("Auto"), QStringLiteral("DirectShow"), QStringLiteral("MSMF"),
                                QStringLiteral("VFW"), QStringLiteral("FFMPEG"), QStringLiteral("GStreamer")});
    resolutionGrid->addWidget(frameSize, 0, 0);
    resolutionGrid->addWidget(radioButton_SD, 0, 1);
    resolutionGrid->addWidget(radioButton_Max, 0, 2);
    resolutionGrid->addWidget(label_Backend, 1, 0);
    resolutionGrid->addWidget(comboBox_Backend, 1, 1);
    display->addWidget(resolution);
    display->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto* overlay = named(new QGroupBox(QStringLiteral("Compass Overlay"), tabDisplay), "groupBox_CompassOverlay");
    auto* overlayLayout = new QVBoxLayout(overlay);
    auto* compassRow = new QHBoxLayout;
    checkBox_DisplayCompass = checkBox(overlay, "checkBox_DisplayCompass", "Display Compass");
    checkBox_CompassLarge = checkBox(overlay, "checkBox_CompassLarge", "Size Large");
    compassRow->addWidget(checkBox_DisplayCompass);
    compassRow->addStretch();
    compassRow->addWidget(checkBox_CompassLarge);
    overlayLayout->addLayout(compassRow);
    auto* headingRow = new QHBoxLayout;
    QLabel* useHeading = label(overlay, "label_UseHeading", "Heading Source");
    useHeading->setFixedWidth(86);
    comboBox_UseHeading = named(new QComboBox(overlay), "comboBox_UseHeading");
    comboBox_UseHeading->setMaxVisibleItems(3);
    headingRow->addWidget(useHeading);
    headingRow->addWidget(comboBox_UseHeading);
    overlayLayout->addLayout(headingRow);
    auto* colourRow = new QHBoxLayout;
    QLabel* colourLabel = label(overlay, "label_OverlayColour", "Overlay Colour");
    colourLabel->setFixedWidth(86);
    widget_OverlayColour = named(new widgets::ColourButton(overlay), "widget_OverlayColour");
    widget_OverlayColour->setMinimumHeight(20);
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(widget_OverlayColour);
    overlayLayout->addLayout(colourRow);

    auto* bearing = named(new QGroupBox(QStringLiteral("Target Bearing Indicator (Helmsman aid)"), overlay),
                          "groupBox_BearingIndicator");
    auto* bearingLayout = new QHBoxLayout(bearing);
    auto* source = named(new QGroupBox(QStringLiteral("Source Position"), bearing), "groupBox");
    auto* sourceGrid = new QGridLayout(source);
    QLabel* lanes = label(source, "label_Unit", "Survey Lanes");
    lanes->setMaximumSize(80, 25);
    comboBox_UnitSelection = named(new QComboBox(source), "comboBox_UnitSelection");
    comboBox_UnitSelection->setMinimumWidth(160);
    // With the minimum above, this keeps the width between 160 and 180 pixels and caps the height
    // at 20. The marker box below limits only its width.
    comboBox_UnitSelection->setMaximumSize(180, 20);
    QLabel* markers = label(source, "label_Unit2", "Markers");
    comboBox_UnitSelection2 = named(new QComboBox(source), "comboBox_UnitSelection2");
    comboBox_UnitSelection2->addItem(QStringLiteral("Marker Table Unit Selection"));
    comboBox_UnitSelection2->setMinimumWidth(160);
    comboBox_UnitSelection2->setMaximumWidth(180);
    sourceGrid->addWidget(lanes, 0, 0);
    sourceGrid->addWidget(comboBox_UnitSelection, 0, 1);
    sourceGrid->addWidget(markers, 1, 0);
    sourceGrid->addWidget(comboBox_UnitSelection2, 1, 1);
    bearingLayout->addWidget(source);
    bearingLayout->addStretch();
    overlayLayout->addWidget(bearing);
    display->addWidget(overlay);
    // Takes up the leftover height, which keeps both groups at the top of the page.
    display->addStretch();

    // Video Image.
    tabVideoImage = named(new QWidget, "tabVideoImage");
    // This page has no layout, so both boxes stay at fixed pixel positions whatever size the page
    // gets.
    flipVerticalCheckBox = checkBox(tabVideoImage, "flipVerticalCheckBox", "Flip Vertical");
    flipVerticalCheckBox->setGeometry(140, 30, 121, 20);
    flipHorizontalCheckBox = checkBox(tabVideoImage, "flipHorizontalCheckBox", "Flip Horizontal");
    flipHorizontalCheckBox->setGeometry(140, 70, 121, 20);

    // Processor Amplifier.
    tabProcAmp = named(new QWidget, "tabProcAmp");
    auto* procGrid = named(new QGridLayout(tabProcAmp), "gridLayout");
    // Stretch factors 2, 4 and 1 give the slider column the largest share of the width; columns 1,
    // 3 and 5 keep a stretch of 0.
    procGrid->setColumnStretch(0, 2);
    procGrid->setColumnStretch(2, 4);
    procGrid->setColumnStretch(4, 1);
    procGrid->setColumnMinimumWidth(0, 80);
    procGrid->addWidget(label(tabProcAmp, "autoLabel", "Auto"), 0, 5, Qt::AlignRight | Qt::AlignVCenter);
    // Entry i builds procAmpRows[i], so the order must match the one listed at that field.
    // Swapping two entries would put the wrong caption and object names on a control.
    static const RowNames procNames[9] = {
        {"brightness", "autoBrightnessCheckBox", "Brightness"},
        {"contrast", "autoContrastCheckBox", "Contrast"},
        {"hue", "autoHueCheckBox", "Hue"},
        {"saturation", "autoSaturationCheckBox", "Saturation"},
        {"sharpness", "autoSharpnessCheckBox", "Sharpness"},
        {"gamma", "autoGammaCheckBox", "Gamma"},
        {"whiteBalance", "autoWhiteBalanceCheckBox", "White Balance"},
        {"gain", "autoGainCheckBox", "Gain"},
        {"backlightCompensation", "autoBacklightCompensationCheckBox", "Backlight Comp."},
    };
    static const int procColumns[4] = {0, 2, 4, 5};
    // Row 0 holds the Auto heading, so the nine entries fill grid rows 1 to 9 and the fixed rows
    // below start at 10. Only the last entry, backlight compensation, passes false for fullRange.
    for (int i = 0; i < 9; ++i)
        procAmpRows[i] = propertyRow(tabProcAmp, procGrid, i + 1, procNames[i], procColumns, i != 8);
    colourEnabledCheckBox = checkBox(tabProcAmp, "colourEnabledCheckBox", "Colour Enable");
    procGrid->addWidget(colourEnabledCheckBox, 10, 0, 1, 2);
    procGrid->addWidget(label(tabProcAmp, "powerLineFreqLabel", "  PowerLine Frequency (Anti Flicker)"), 10, 2);
    powerLineFreqComboBox = named(new QComboBox(tabProcAmp), "powerLineFreqComboBox");
    powerLineFreqComboBox->addItems({QStringLiteral("50 Hz"), QStringLiteral("60 Hz")});
    powerLineFreqComboBox->setMaximumWidth(55);
    procGrid->addWidget(powerLineFreqComboBox, 10, 4);
    defaultsButton = named(new QPushButton(QStringLiteral("Defaults"), tabProcAmp), "defaultsButton");
    defaultsButton->setMaximumWidth(100);
    procGrid->addWidget(defaultsButton, 11, 4, 1, 2);
    // An expanding empty row under the controls soaks up extra height, so the rows above stay
    // together at the top.
    procGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 12, 0);

    // Camera Control.
    tabCameraControl = named(new QWidget, "tabCameraControl");
    auto* controlGrid = named(new QGridLayout(tabCameraControl), "gridLayout_3");
    controlGrid->setColumnStretch(0, 2);
    controlGrid->setColumnStretch(1, 4);
    controlGrid->setColumnStretch(2, 1);
    controlGrid->addWidget(label(tabCameraControl, "autoLabel_3", "Auto"), 0, 3);
    // Entry i becomes cameraControlRows[i], from zoom at index 0 to roll at 6, so the order
    // matters here too.
    static const RowNames controlNames[7] = {
        {"zoom", "autoZoomCheckBox", "Zoom"},
        {"focus", "autoFocusCheckBox", "Focus"},
        {"exposure", "autoExposureCheckBox", "Exposure"},
        {"aperture", "autoApertureCheckBox", "Aperture (Iris)"},
        {"pan", "autoPanCheckBox", "Pan"},
        {"tilt", "autoTiltCheckBox", "Tilt"},
        {"roll", "autoRollCheckBox", "Roll"},
    };
    static const int controlColumns[4] = {0, 1, 2, 3};
    for (int i = 0; i < 7; ++i) {
        cameraControlRows[i] = propertyRow(tabCameraControl, controlGrid, i + 1, controlNames[i], controlColumns, true);
        cameraControlRows[i].value->setMaximumWidth(55);
    }
    lowLightCompensationCheckBox =
        checkBox(tabCameraControl, "lowLightCompensationCheckBox", "Low Light Compensation ");
    lowLightCompensationCheckBox->setChecked(true);
    // The property rows end at 7 and row 8 stays empty. The box spans the label and slider
    // columns.
    controlGrid->addWidget(lowLightCompensationCheckBox, 9, 0, 1, 2);
    cameraControlDefaultsButton =
        named(new QPushButton(QStringLiteral("Defaults"), tabCameraControl), "cameraControlDefaultsButton");
    cameraControlDefaultsButton->setMaximumWidth(100);
    controlGrid->addWidget(cameraControlDefaultsButton, 10, 2, 1, 2);
    controlGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 11, 0);

    // Video Decoder.
    tabVideoDecoder = named(new QWidget, "tabVideoDecoder");
    // Puts two widgets side by side in a container at a fixed place on the page, which has no
    // layout of its own. The container becomes their parent, so they may arrive without one. The
    // page must exist before the first call, because the container is created inside it.
    auto placedRow = [this](QWidget* first, QWidget* second, const QRect& where) {
        auto* row = new QWidget(tabVideoDecoder);
        row->setGeometry(where);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        first->setParent(row);
        second->setParent(row);
        layout->addWidget(first);
        layout->addWidget(second);
    };
    videoFormatComboBox = named(new QComboBox, "videoFormatComboBox");
    placedRow(label(nullptr, "videoLabel", "Video"), videoFormatComboBox, QRect(80, 20, 211, 24));
    signalDetectedValueLabel = label(nullptr, "signalDetectedValueLabel", "0");
    placedRow(label(nullptr, "signalDetectedLabel", "Signal Detected:"), signalDetectedValueLabel,
              QRect(80, 60, 141, 18));
    linesDetectedValueLabel = label(nullptr, "linesDetectedValueLabel", "0");
    placedRow(label(nullptr, "linesDetectedLabel", "Lines Detected:"), linesDetectedValueLabel, QRect(80, 90, 141, 18));
    // A single widget needs no container, so this one is a direct child of the page, below the
    // rows at 60 and 90.
    vcrInputCheckBox = checkBox(tabVideoDecoder, "vcrInputCheckBox", "VCR Input");
    vcrInputCheckBox->setGeometry(80, 120, 161, 20);

    // Pages the tab bar does not hold wait, hidden, in a holder the panel owns.
    spare = new QWidget(panel);
    spare->hide();
    // The pages were created without a parent. From here the panel owns them and deletes them even
    // if they never reach the tab bar; adding one to the tab widget gives it a new parent. A
    // further page must join this list, or it has no owner until it is added.
    for (QWidget* page : {tabDisplay, tabVideoImage, tabProcAmp, tabCameraControl, tabVideoDecoder})
        page->setParent(spare);
}

} // namespace gui
