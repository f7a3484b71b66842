/*
 * Builds a four-tab compass properties panel in Qt, with general, AHRS, configuration and
 * diagnostics pages. setupUi creates the widgets, stores them in the form's pointers, arranges
 * them in layouts and then calls retranslateUi for the visible texts. Combo box entries and tabs
 * are first made with empty texts and named afterwards by index or by page, so the second step
 * relies on the first having run. Object names matter at run time: the axis letters are found by
 * name, and connectSlotsByName matches slots against them. Nothing here reads the device or
 * handles a click; the code sets the look and the starting state of the controls.
 */
#include "devices/compass/panel/DeviceCompassPropsForm.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "opengl/widget/GLWidget.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace gui {

namespace {

// The first argument is the translation context, so catalogue entries for this form must be filed
// under DeviceCompassProps. Qt returns the source text when it finds no translation, so an
// untranslated label still shows its English words.
QString tr(const char* text) { return QCoreApplication::translate("DeviceCompassProps", text); }

// Returns the same pointer with its own type, so a call can wrap a new expression and assign the
// result straight to a typed member. Ownership is not touched: that comes from the parent given to
// the constructor, or from a later addLayout or addTab.
template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// The enabled flag is set on the lamp itself, apart from the state of its group. A lamp made with
// false stays disabled even after its parent is enabled, until setEnabled(true) is called on the
// lamp too.
widgets::ColourButton* lamp(QWidget* parent, const char* name, bool enabled)
{
    auto* w = named(new widgets::ColourButton(parent), name);
    w->setFixedSize(20, 20);
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w->setEnabled(enabled);
    return w;
}

// Makes a display field out of a spin box: read-only stops typing but setValue from code still
// works. Values beyond the limit are clamped, so with a limit of 180 a value of 200 shows as
// 180.00.
QDoubleSpinBox* readout(QWidget* parent, const char* name, double limit)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The decimals are set before the range because a spin box rounds its bounds to the current
    // precision. Values are rounded too: 359.999 becomes 360.00, which a limit of 360 still
    // admits.
    box->setDecimals(2);
    box->setRange(-limit, limit);
    return box;
}

// A minWidth of 0 leaves the label's minimum alone. Callers pass 90 for a leading label in a
// group; a form layout sizes its label column by the widest label, so one such row is enough to
// line up the fields of separate groups.
QLabel* makeLabel(QWidget* parent, const char* name, int minWidth = 0)
{
    auto* l = named(new QLabel(parent), name);
    if (minWidth)
        l->setMinimumWidth(minWidth);
    return l;
}

// Sets the colour of the filled part of a bar. palette() gives a copy, so the changes take effect
// when it is put back with setPalette at the end.
void setHighlight(QProgressBar* bar, const QColor& active, const QColor& disabled, bool darkText)
{
    QPalette p = bar->palette();
    // Active and Inactive get the same colour so that the bar keeps its look when the window loses
    // focus. Disabled has its own colour below.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::Highlight, active);
    p.setColor(QPalette::Disabled, QPalette::Highlight, disabled);
    if (darkText)
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, QPalette::HighlightedText, QColor(0, 0, 0));
    bar->setPalette(p);
}

// Shared settings for the two calibration bars. Both get the same rectangle, so they lie exactly
// on top of each other in their frame and the caller must fix which one is in front.
QProgressBar* calibrationBar(QWidget* parent, const char* name)
{
    auto* bar = named(new QProgressBar(parent), name);
    // The position is set by hand because the frame that holds the bars has no layout to place
    // them.
    bar->setGeometry(0, 0, 161, 21);
    bar->setMaximumSize(210, 21);
    // With 0 to 100 the value is a percentage. QProgressBar ignores a value outside its range
    // instead of clamping it: setValue(101) leaves the bar where it was.
    bar->setRange(0, 100);
    bar->setValue(0);
    // The bar draws no text of its own; the figure beside it is a separate label,
    // label_ValueProgress.
    bar->setTextVisible(false);
    bar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return bar;
}

const char* const kInfoIcon = ":/icons/appbar.information.circle.png";

// Makes a flat button that shows just an icon. The icon path is a Qt resource path, so it must be
// compiled into the program's resources; with no such resource the button would appear blank.
QToolButton* infoButton(QWidget* parent, const char* name)
{
    auto* b = named(new QToolButton(parent), name);
    b->setAutoRaise(true);
    b->setIcon(QIcon(QString::fromLatin1(kInfoIcon)));
    return b;
}

// The items of the two message lists, in the order their indices mean.
const char* const kHeadingItems[] = {
    "None", "TCM2 (\"C...P...R...<LF>\")", "CDL / MDL / DigiLog (\"H...<LF>\")", "NMEA HDG (\"$--HDG...<LF>\")",
    "NMEA HDT (\"$--HDT...<LF>\")", "NMEA HDM (\"$--HDM...<LF>\")", "PSXN (\"$PSXN...<LF>\")",
    "PSMCD (\"$PSMCD...<LF>\")", "POSII (\"$POSII...<LF>\")", "HCC (\"$HCC...<LF>\")", "CDL TOGS (\"AH....<LF>\")",
    "MTData2", "NMEA RND (\"$--RND...<LF>\")", "NMEA DID (\"$--DID...<LF>\")", "Auto"};
// The indices differ from those of kHeadingItems even where the message is the same: POSII is 8
// there and 3 here, MTData2 is 11 there and 12 here, and Auto is 14 there and 15 here. An index
// from one list must not be used with the other, and a new entry in the middle shifts the ones
// after it.
const char* const kAttitudeItems[] = {
    "None", "TCM2 (\"$C...P...R...<LF>\")", "CDL / MDL / DigiLog (\"H...P...R...<LF>\")", "POSII (\"$POSII...<LF>\")",
    "NMEA TRO (\"$--TRO...<LF>\")", "NMEA TRH (\"$--TRH...<LF>\")", "PSXN (\"$PSXN...<LF>\")",
    "PSMCS (\"$PSMCS...<LF>\")", "PSMCD (\"$PSMCD...<LF>\")", "CDL MicroTilt (\"P...R...<LF>\")",
    "CDL TOGS (\"AH...AP...AR...<LF>\")", "TSS1 (\":...H...<LF>\")", "MTData2", "NMEA RND (\"$--RND...<LF>\")",
    "NMEA DID (\"$--DID...<LF>\")", "Auto"};
// setupUi picks its default from this list by position, so a rate inserted before 115200 (index
// 10) also calls for a change to that index.
const char* const kBaudRates[] = {"300",   "600",   "1200",  "2400",   "4800",   "9600",   "14400",
                                  "19200", "38400", "57600", "115200", "230400", "460800", "921600"};
const char* const kPorts[] = {"Tidewell Port A", "Tidewell Port B", "Tidewell Port C", "Tidewell Port D"};
const char* const kDisplayTypes[] = {"Artificial Horizon", "Spirit Level", "Artificial Horizon (Small)",
                                     "Spirit Level (Small)"};
// retranslateUi selects the entry "1min" by its text, so renaming it here means renaming it there
// as well.
const char* const kGraphWindows[] = {"1min", "5min", "10min", "15min", "20min"};

// Takes the array just for its length, which the compiler deduces as N; the texts are not read.
// This fixes the number of entries, and setItemTexts fills them in later from the same array.
template <std::size_t N>
void addEmptyItems(QComboBox* box, const char* const (&)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        box->addItem(QString());
}

// Renames entries in place and adds none, so the box must already hold N of them; setItemText does
// nothing for an index that does not exist. Because entries are not removed and added again, the
// current index survives a change of language.
template <std::size_t N>
void setItemTexts(QComboBox* box, const char* const (&items)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        box->setItemText(int(i), tr(items[i]));
}

// Builds a titled row of lamps and returns its group box, which the caller still has to put into a
// layout. Each pair holds the address of a member pointer and an object name; the new lamp is
// written through that address. With letterNames given there may be at most three lamps, since the
// array is indexed in step with them. A null letterNames gives a row without letters.
QGroupBox* lampGroup(QWidget* parent, const char* name, const char* layoutName,
                     std::initializer_list<std::pair<widgets::ColourButton**, const char*>> lamps, bool enabled,
                     const char* letterNames[3])
{
    auto* box = named(new QGroupBox(parent), name);
    auto* row = named(new QHBoxLayout(box), layoutName);
    // A margin of -1 means the style's own default for that side, so just the top and bottom are
    // tightened here. The same convention is used for the other layouts below.
    row->setContentsMargins(-1, 3, -1, 3);
    int i = 0;
    for (const auto& [slot, lampName] : lamps) {
        *slot = lamp(box, lampName, enabled);
        row->addWidget(*slot);
        if (letterNames) {
            // The letter label is not handed back to the caller. retranslateUi finds it again by
            // this object name, so the names passed in must keep to the pattern used there, label_
            // plus sensor plus axis.
            auto* letter = makeLabel(box, letterNames[i]);
            letter->setFixedWidth(15);
            letter->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            letter->setAlignment(Qt::AlignCenter);
            row->addWidget(letter);
        }
        ++i;
    }
    return box;
}

} // namespace

// Meant to run once for a panel: it installs a layout on it, and Qt refuses a second one on the
// same widget. The member pointers used by retranslateUi are assigned on the way, so the order is
// widgets first, then texts, then the starting selections, then the slot connections.
void DeviceCompassPropsForm::setupUi(QWidget* panel)
{
    // A name already given by the caller is kept; the default applies just to an unnamed panel.
    if (panel->objectName().isEmpty())
        panel->setObjectName(QStringLiteral("DeviceCompassProps"));
    panel->resize(521, 591);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* top = named(new QVBoxLayout(panel), "verticalLayout_2");
    top->setContentsMargins(0, 0, 0, 0);
    tabWidget = named(new QTabWidget(panel), "tabWidget");
    tabWidget->setIconSize(QSize(12, 12));

    // General
    tabGeneral = named(new QWidget, "tabGeneral");
    auto* general = named(new QVBoxLayout(tabGeneral), "verticalLayout_5");
    groupBox_Connection = named(new QGroupBox(tabGeneral), "groupBox_Connection");
    auto* connection = named(new QFormLayout(groupBox_Connection), "formLayout_5");
    label_LumoraDevice = makeLabel(groupBox_Connection, "label_LumoraDevice", 90);
    // Both labels of this row are disabled one by one, not through the group, so the port and baud
    // rate controls below stay usable.
    label_LumoraDevice->setEnabled(false);
    label_LumoraDeviceID = makeLabel(groupBox_Connection, "label_LumoraDeviceID");
    label_LumoraDeviceID->setEnabled(false);
    connection->addRow(label_LumoraDevice, label_LumoraDeviceID);
    label_ConnPort = makeLabel(groupBox_Connection, "label_ConnPort", 90);
    comboBox_ConnPort = named(new QComboBox(groupBox_Connection), "comboBox_ConnPort");
    comboBox_ConnPort->setMaxVisibleItems(20);
    // The entries are blank until retranslateUi runs at the end of setupUi. Adding the first entry
    // to an empty combo box already makes index 0 current.
    addEmptyItems(comboBox_ConnPort, kPorts);
    connection->addRow(label_ConnPort, comboBox_ConnPort);
    label_ConnBaudRate = makeLabel(groupBox_Connection, "label_ConnBaudRate");
    comboBox_ConnBaudRate = named(new QComboBox(groupBox_Connection), "comboBox_ConnBaudRate");
    addEmptyItems(comboBox_ConnBaudRate, kBaudRates);
    connection->addRow(label_ConnBaudRate, comboBox_ConnBaudRate);
    general->addWidget(groupBox_Connection);

    groupBox_2 = named(new QGroupBox(tabGeneral), "groupBox_2");
    auto* data = named(new QFormLayout(groupBox_2), "formLayout_2");
    label_Heading = makeLabel(groupBox_2, "label_Heading", 90);
    // Heading accepts -360 to 360 while pitch and roll accept -180 to 180, so either sign
    // convention for a heading can be shown without clamping.
    doubleSpinBox_Heading = readout(groupBox_2, "doubleSpinBox_Heading", 360.0);
    data->addRow(label_Heading, doubleSpinBox_Heading);
    label_Pitch = makeLabel(groupBox_2, "label_Pitch");
    doubleSpinBox_Pitch = readout(groupBox_2, "doubleSpinBox_Pitch", 180.0);
    data->addRow(label_Pitch, doubleSpinBox_Pitch);
    label_Roll = makeLabel(groupBox_2, "label_Roll");
    doubleSpinBox_Roll = readout(groupBox_2, "doubleSpinBox_Roll", 180.0);
    data->addRow(label_Roll, doubleSpinBox_Roll);
    general->addWidget(groupBox_2);

    groupBox_Display = named(new QGroupBox(tabGeneral), "groupBox_Display");
    auto* display = named(new QFormLayout(groupBox_Display), "formLayout_6");
    label_type = makeLabel(groupBox_Display, "label_type", 90);
    comboBox_displayType = named(new QComboBox(groupBox_Display), "comboBox_displayType");
    addEmptyItems(comboBox_displayType, kDisplayTypes);
    display->addRow(label_type, comboBox_displayType);
    general->addWidget(groupBox_Display);

    // This layout starts without a parent, so it cannot adopt the widgets put into it yet; they
    // are given tabGeneral as their parent directly. addLayout below hands the layout itself over
    // to the page.
    auto* nameRow = named(new QGridLayout, "gridLayout_3");
    nameRow->setContentsMargins(-1, 0, -1, -1);
    label_Name = makeLabel(tabGeneral, "label_Name", 90);
    lineEdit_Name = named(new QLineEdit(tabGeneral), "lineEdit_Name");
    // QLineEdit applies the limit to setText as well, so a name of 20 characters set from code is
    // cut to its first 16.
    lineEdit_Name->setMaxLength(16);
    nameRow->addWidget(label_Name, 0, 0);
    nameRow->addWidget(lineEdit_Name, 0, 1);
    general->addLayout(nameRow);
    // The expanding spacer comes last and takes the spare height, which keeps the groups together
    // at the top of the page.
    general->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // AHRS, its groups made in the order the page lists them.
    tabAHRS = named(new QWidget, "tabAHRS");
    auto* ahrs = named(new QGridLayout(tabAHRS), "gridLayout_5");

    groupBox_AHRSSelfTest = named(new QGroupBox(tabAHRS), "groupBox_AHRSSelfTest");
    // Disabling the outer group greys out what is inside it. The nine lamps are also made disabled
    // in their own right, so enabling this group brings back the titles and letters, but the lamps
    // need enabling separately.
    groupBox_AHRSSelfTest->setEnabled(false);
    auto* selfTest = named(new QHBoxLayout(groupBox_AHRSSelfTest), "horizontalLayout_9");
    selfTest->setContentsMargins(-1, 3, -1, 3);
    // These names are a contract with retranslateUi, which rebuilds them from sensor and axis:
    // "Mag" and "X" give label_MagX. A name that does not fit the pattern would leave its letter
    // blank.
    const char* magLetters[3] = {"label_MagX", "label_MagY", "label_MagZ"};
    const char* gyroLetters[3] = {"label_GyroX", "label_GyroY", "label_GyroZ"};
    const char* accelLetters[3] = {"label_AccelX", "label_AccelY", "label_AccelZ"};
    groupBox_MagSelfTest = lampGroup(groupBox_AHRSSelfTest, "groupBox_MagSelfTest", "horizontalLayout_10",
                                     {{&widget_MagX, "widget_MagX"}, {&widget_MagY, "widget_MagY"}, {&widget_MagZ, "widget_MagZ"}},
                                     false, magLetters);
    // The three groups share one horizontal row, so a minimum height on this one raises the whole
    // row.
    groupBox_MagSelfTest->setMinimumHeight(50);
    groupBox_GyroSelfTest = lampGroup(groupBox_AHRSSelfTest, "groupBox_GyroSelfTest", "horizontalLayout_11",
                                      {{&widget_GyroX, "widget_GyroX"}, {&widget_GyroY, "widget_GyroY"}, {&widget_GyroZ, "widget_GyroZ"}},
                                      false, gyroLetters);
    groupBox_AccelSelfTest = lampGroup(groupBox_AHRSSelfTest, "groupBox_AccelSelfTest", "horizontalLayout_12",
                                       {{&widget_AccelX, "widget_AccelX"}, {&widget_AccelY, "widget_AccelY"}, {&widget_AccelZ, "widget_AccelZ"}},
                                       false, accelLetters);
    for (QGroupBox* g : {groupBox_MagSelfTest, groupBox_GyroSelfTest, groupBox_AccelSelfTest})
        selfTest->addWidget(g);

    groupBox_AHRSDataQuality = named(new QGroupBox(tabAHRS), "groupBox_AHRSDataQuality");
    groupBox_AHRSDataQuality->setEnabled(false);
    auto* quality = named(new QHBoxLayout(groupBox_AHRSDataQuality), "horizontalLayout_20");
    quality->setContentsMargins(-1, 3, -1, 3);
    // One row of a local table for a lamp with a text beside it. The members box, lampSlot and
    // text hold addresses of the form's pointers, so the loop can create the widgets and store
    // them in the right members.
    struct QualityGroup {
        QGroupBox** box;
        const char* name;
        const char* layout;
        widgets::ColourButton** lampSlot;
        const char* lampName;
        QLabel** text;
        const char* textName;
    };
    // The order of the entries is the order on screen from left to right: Mag, Gyro, Accel. The
    // type name is spelt out in each entry because a range-for cannot deduce a type from plain
    // nested braces.
    for (const QualityGroup& q :
         {QualityGroup{&groupBox_MagSelfTest_2, "groupBox_MagSelfTest_2", "horizontalLayout_22", &widget_MagQuality,
                       "widget_MagQuality", &label_MagQuality, "label_MagQuality"},
          QualityGroup{&groupBox_GyroSelfTest_2, "groupBox_GyroSelfTest_2", "horizontalLayout_21", &widget_GyroQuality,
                       "widget_GyroQuality", &label_GyroQuality, "label_GyroQuality"},
          QualityGroup{&groupBox_AccelSelfTest_2, "groupBox_AccelSelfTest_2", "horizontalLayout_23",
                       &widget_AccelQuality, "widget_AccelQuality", &label_AccelQuality, "label_AccelQuality"}}) {
        *q.box = named(new QGroupBox(groupBox_AHRSDataQuality), q.name);
        (*q.box)->setMinimumWidth(100);
        auto* row = named(new QHBoxLayout(*q.box), q.layout);
        row->setContentsMargins(-1, 3, -1, 3);
        *q.lampSlot = lamp(*q.box, q.lampName, true);
        *q.text = makeLabel(*q.box, q.textName);
        row->addWidget(*q.lampSlot);
        row->addWidget(*q.text);
        quality->addWidget(*q.box);
    }
    groupBox_MagSelfTest_2->setMinimumHeight(50);
    // Mag differs from Gyro and Accel: its group and its lamp are each disabled on their own.
    // Enabling groupBox_AHRSDataQuality is therefore enough for the other two, while Mag also
    // needs groupBox_MagSelfTest_2 and widget_MagQuality enabled.
    groupBox_MagSelfTest_2->setEnabled(false);
    widget_MagQuality->setEnabled(false);

    groupBox_MagneticCalibration = named(new QGroupBox(tabAHRS), "groupBox_MagneticCalibration");
    groupBox_MagneticCalibration->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    groupBox_MagneticCalibration->setFixedHeight(91);
    auto* calibration = named(new QVBoxLayout(groupBox_MagneticCalibration), "verticalLayout_4");
    calibration->setContentsMargins(-1, 6, -1, 6);
    auto* startStop = named(new QHBoxLayout, "horizontalLayout_3");
    pushButton_StartCalibration = named(new QPushButton(groupBox_MagneticCalibration), "pushButton_StartCalibration");
    pushButton_StopCalibration = named(new QPushButton(groupBox_MagneticCalibration), "pushButton_StopCalibration");
    // The panel opens with no calibration running, so Start can be pressed and Stop cannot.
    pushButton_StopCalibration->setEnabled(false);
    startStop->addWidget(pushButton_StartCalibration);
    startStop->addWidget(pushButton_StopCalibration);
    calibration->addLayout(startStop);
    auto* modeRow = named(new QHBoxLayout, "horizontalLayout_4");
    modeRow->setSpacing(3);
    frame = named(new QFrame(groupBox_MagneticCalibration), "frame");
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    frame->setMinimumWidth(101);
    frame->setMaximumHeight(21);
    auto* mode = named(new QHBoxLayout(frame), "horizontalLayout_6");
    mode->setSpacing(0);
    mode->setContentsMargins(0, 0, 0, 0);
    label_calMode = makeLabel(frame, "label_calMode");
    comboBox_calMode = named(new QComboBox(frame), "comboBox_calMode");
    comboBox_calMode->setMinimumWidth(90);
    comboBox_calMode->setMaximumWidth(94);
    // Two blank entries, named by index in retranslateUi: 0 is the 2D mode and 1 the 3D mode. No
    // table ties the two places together, so a further mode has to be added in both.
    comboBox_calMode->addItem(QString());
    comboBox_calMode->addItem(QString());
    pushButton_CalTip = infoButton(frame, "pushButton_CalTip");
    label_Progress = makeLabel(frame, "label_Progress");
    label_Progress->setMaximumHeight(21);
    mode->addWidget(label_calMode);
    mode->addWidget(comboBox_calMode);
    mode->addWidget(pushButton_CalTip);
    mode->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    mode->addWidget(label_Progress);
    // This frame gets no layout because its bars must overlap, which a box or grid row would not
    // give. Its children are placed by coordinates: the bars cover x 0 to 161 and the value label
    // starts at 170.
    frame_2 = named(new QFrame(groupBox_MagneticCalibration), "frame_2");
    frame_2->setFrameShape(QFrame::NoFrame);
    frame_2->setFrameShadow(QFrame::Plain);
    frame_2->setMaximumHeight(21);
    progressBar_Calibration2 = calibrationBar(frame_2, "progressBar_Calibration2");
    progressBar_Calibration2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setHighlight(progressBar_Calibration2, QColor(0, 150, 0), QColor(0, 120, 215), false);
    // Made after progressBar_Calibration2 and with the same rectangle, so by Qt's stacking rule it
    // would cover that bar. The lower() call below is what puts it underneath.
    progressBar_Calibration = calibrationBar(frame_2, "progressBar_Calibration");
    setHighlight(progressBar_Calibration, QColor(255, 210, 0), QColor(0, 120, 215), true);
    label_ValueProgress = makeLabel(frame_2, "label_ValueProgress");
    label_ValueProgress->setGeometry(170, 0, 31, 21);
    label_ValueProgress->setMaximumSize(31, 21);
    label_ValueProgress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Bottom to top: the yellow bar, the green one over it, the value on top.
    progressBar_Calibration->lower();
    // Keeps the label in front even if another child is added to the frame above this line.
    label_ValueProgress->raise();
    modeRow->addWidget(frame);
    modeRow->addWidget(frame_2);
    calibration->addLayout(modeRow);

    groupBox_Info = named(new QGroupBox(tabAHRS), "groupBox_Info");
    // With a Fixed vertical policy the group keeps its preferred height, held between 120 and 130,
    // and takes no share of spare space on the page.
    groupBox_Info->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    groupBox_Info->setMinimumHeight(120);
    groupBox_Info->setMaximumHeight(130);
    auto* info = named(new QVBoxLayout(groupBox_Info), "verticalLayout");
    info->setContentsMargins(-1, 6, -1, 3);
    auto* identity = named(new QHBoxLayout, "horizontalLayout_2");
    label_SerialNumber = makeLabel(groupBox_Info, "label_SerialNumber");
    lineEdit_SerialNumber = named(new QLineEdit(groupBox_Info), "lineEdit_SerialNumber");
    // Read-only, not disabled, so the serial number can still be selected and copied.
    lineEdit_SerialNumber->setReadOnly(true);
    lineEdit_SerialNumber->setMaximumWidth(100);
    label_Firmware = makeLabel(groupBox_Info, "label_Firmware");
    label_Firmware->setMaximumWidth(60);
    lineEdit_FirmwareRev = named(new QLineEdit(groupBox_Info), "lineEdit_FirmwareRev");
    lineEdit_FirmwareRev->setReadOnly(true);
    lineEdit_FirmwareRev->setMinimumWidth(150);
    identity->addWidget(label_SerialNumber);
    identity->addWidget(lineEdit_SerialNumber);
    identity->addItem(new QSpacerItem(20, 20, QSizePolicy::Preferred, QSizePolicy::Minimum));
    identity->addWidget(label_Firmware);
    identity->addWidget(lineEdit_FirmwareRev);
    info->addLayout(identity);
    // The four buttons sit on rows 0 and 2. Row 1 holds nothing and so takes up no height. Their
    // places come from the row and column numbers, not from the order in which they are added.
    auto* modes = named(new QGridLayout, "gridLayout_6");
    modes->setHorizontalSpacing(6);
    modes->setVerticalSpacing(3);
    pushButton_StatusInfo = named(new QPushButton(groupBox_Info), "pushButton_StatusInfo");
    pushButton_StatusInfo->setEnabled(false);
    // Checkable makes this a toggle whose state stays until the next press; pushButton_ZeroMode
    // works the same way, while pushButton_MagneticCalibration is a plain push button. All three
    // start disabled, and pushButton_ResetMFMResults is the one button in this grid that starts
    // enabled.
    pushButton_StatusInfo->setCheckable(true);
    modes->addWidget(pushButton_StatusInfo, 2, 1);
    pushButton_MagneticCalibration = named(new QPushButton(groupBox_Info), "pushButton_MagneticCalibration");
    pushButton_MagneticCalibration->setEnabled(false);
    modes->addWidget(pushButton_MagneticCalibration, 0, 0);
    pushButton_ZeroMode = named(new QPushButton(groupBox_Info), "pushButton_ZeroMode");
    pushButton_ZeroMode->setEnabled(false);
    pushButton_ZeroMode->setCheckable(true);
    modes->addWidget(pushButton_ZeroMode, 0, 1);
    pushButton_ResetMFMResults = named(new QPushButton(groupBox_Info), "pushButton_ResetMFMResults");
    modes->addWidget(pushButton_ResetMFMResults, 2, 0);
    info->addLayout(modes);

    groupBox_Zero = named(new QGroupBox(tabAHRS), "groupBox_Zero");
    groupBox_Zero->setMinimumHeight(56);
    // Row 0 holds the three zero buttons across all five columns. Rows 1 and 2 together hold the
    // bias controls: button in column 0, tip in column 1, a fixed gap over columns 2 and 3,
    // progress bar in column 4.
    auto* zero = named(new QGridLayout(groupBox_Zero), "gridLayout_2");
    zero->setSpacing(3);
    zero->setContentsMargins(-1, 6, -1, 6);
    zero->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 2, 2, 2);
    pushButton_BiasTip = infoButton(groupBox_Zero, "pushButton_BiasTip");
    zero->addWidget(pushButton_BiasTip, 1, 1, 2, 1);
    pushButton_NoRotation = named(new QPushButton(groupBox_Zero), "pushButton_NoRotation");
    pushButton_NoRotation->setEnabled(false);
    // A toggle, so its checked state can mark whether bias estimation is on; it starts disabled
    // and unchecked.
    pushButton_NoRotation->setCheckable(true);
    pushButton_NoRotation->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    pushButton_NoRotation->setMinimumWidth(130);
    pushButton_NoRotation->setMaximumWidth(150);
    zero->addWidget(pushButton_NoRotation, 1, 0, 2, 1);
    auto* zeroButtons = named(new QHBoxLayout, "horizontalLayout_7");
    // The layout's own spacing is off and the gaps come from the fixed 5-pixel spacers, so they do
    // not change with the style.
    zeroButtons->setSpacing(0);
    zeroButtons->setContentsMargins(-1, -1, -1, 0);
    pushButton_ApplyZero = named(new QPushButton(groupBox_Zero), "pushButton_ApplyZero");
    pushButton_ApplyZero->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    pushButton_ApplyZero->setMinimumWidth(130);
    pushButton_ZeroHeading = named(new QPushButton(groupBox_Zero), "pushButton_ZeroHeading");
    pushButton_ZeroHeading->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    pushButton_ZeroHeading->setMinimumWidth(130);
    pushButton_ZeroHeading->setMaximumWidth(150);
    pushButton_UndoZero = named(new QPushButton(groupBox_Zero), "pushButton_UndoZero");
    pushButton_UndoZero->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    pushButton_UndoZero->setMinimumWidth(100);
    zeroButtons->addWidget(pushButton_ApplyZero);
    zeroButtons->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    zeroButtons->addWidget(pushButton_ZeroHeading);
    zeroButtons->addItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    zeroButtons->addWidget(pushButton_UndoZero);
    zero->addLayout(zeroButtons, 0, 0, 1, 5);
    progressBar_NoRotation = named(new QProgressBar(groupBox_Zero), "progressBar_NoRotation");
    progressBar_NoRotation->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Ten steps fill the bar, so a value of 3 shows 30 percent. As with the calibration bars, a
    // value outside the range, such as 11, is ignored and the bar does not move.
    progressBar_NoRotation->setRange(0, 10);
    progressBar_NoRotation->setValue(0);
    progressBar_NoRotation->setTextVisible(false);
    zero->addWidget(progressBar_NoRotation, 1, 4, 2, 1);

    groupBox_AHRSFilterStatus = named(new QGroupBox(tabAHRS), "groupBox_AHRSFilterStatus");
    // The filter group shares its page row with the wider data quality group; the width limits
    // stop it from taking space that the three lamps there need.
    groupBox_AHRSFilterStatus->setMinimumWidth(120);
    groupBox_AHRSFilterStatus->setMaximumWidth(180);
    auto* filter = named(new QHBoxLayout(groupBox_AHRSFilterStatus), "horizontalLayout_25");
    filter->setContentsMargins(-1, 3, -1, 3);
    groupBox = named(new QGroupBox(groupBox_AHRSFilterStatus), "groupBox");
    auto* validity = named(new QHBoxLayout(groupBox), "horizontalLayout_26");
    validity->setContentsMargins(-1, 3, -1, 3);
    widget_AHRSFilter = lamp(groupBox, "widget_AHRSFilter", true);
    label_AHRSFilter = makeLabel(groupBox, "label_AHRSFilter");
    label_AHRSFilter->setMaximumHeight(20);
    validity->addWidget(widget_AHRSFilter);
    validity->addWidget(label_AHRSFilter);
    filter->addWidget(groupBox);

    groupBox_3D = named(new QGroupBox(tabAHRS), "groupBox_3D");
    auto* view = named(new QGridLayout(groupBox_3D), "gridLayout_4");
    // Zero margins let the 3D view fill the group box right up to its border.
    view->setContentsMargins(0, 0, 0, 0);
    openGLWidget = named(new opengl::GLWidget(groupBox_3D), "openGLWidget");
    openGLWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view->addWidget(openGLWidget, 0, 0);
    // The parent is the 3D view itself and no layout manages the label, so it floats over the
    // drawing at a fixed spot near the top left corner.
    label_UpsideDown = makeLabel(openGLWidget, "label_UpsideDown");
    label_UpsideDown->setGeometry(10, 10, 81, 16);
    QFont small = label_UpsideDown->font();
    small.setPointSize(10);
    label_UpsideDown->setFont(small);
    // Without a filled background the 3D drawing would show through behind the text.
    label_UpsideDown->setAutoFillBackground(true);
    label_UpsideDown->setFrameShape(QFrame::Box);
    label_UpsideDown->setScaledContents(true);
    label_UpsideDown->setAlignment(Qt::AlignCenter);

    // The row numbers here decide the order on the page: info, calibration, zero tools, self test,
    // then data quality beside filter status, and the 3D view last. The order of creation above is
    // a different one, with the self test first; it sets the default order in which the Tab key
    // moves through the controls.
    ahrs->addWidget(groupBox_Info, 0, 0, 1, 3);
    ahrs->addWidget(groupBox_MagneticCalibration, 1, 0, 1, 3);
    ahrs->addWidget(groupBox_Zero, 2, 0, 1, 3);
    ahrs->addWidget(groupBox_AHRSSelfTest, 3, 0, 1, 3);
    ahrs->addWidget(groupBox_AHRSDataQuality, 4, 0);
    ahrs->addWidget(groupBox_AHRSFilterStatus, 4, 1, 1, 2);
    ahrs->addWidget(groupBox_3D, 5, 0, 1, 3);

    // Configuration
    tabConfiguration = named(new QWidget, "tabConfiguration");
    auto* configuration = named(new QGridLayout(tabConfiguration), "gridLayout");
    groupBox_CfgMsgSelect = named(new QGroupBox(tabConfiguration), "groupBox_CfgMsgSelect");
    auto* messages = named(new QFormLayout(groupBox_CfgMsgSelect), "formLayout_3");
    label_CfgHeading_2 = makeLabel(groupBox_CfgMsgSelect, "label_CfgHeading_2", 90);
    comboBox_HeadingSel = named(new QComboBox(groupBox_CfgMsgSelect), "comboBox_HeadingSel");
    // Shows five entries at a time in the open list and scrolls for the rest, in styles that
    // honour this limit.
    comboBox_HeadingSel->setMaxVisibleItems(5);
    addEmptyItems(comboBox_HeadingSel, kHeadingItems);
    messages->addRow(label_CfgHeading_2, comboBox_HeadingSel);
    label_CfgPitchRoll = makeLabel(groupBox_CfgMsgSelect, "label_CfgPitchRoll");
    comboBox_PitchRollSel = named(new QComboBox(groupBox_CfgMsgSelect), "comboBox_PitchRollSel");
    comboBox_PitchRollSel->setMaxVisibleItems(5);
    addEmptyItems(comboBox_PitchRollSel, kAttitudeItems);
    messages->addRow(label_CfgPitchRoll, comboBox_PitchRollSel);
    label_CfgVerifyChecksum = makeLabel(groupBox_CfgMsgSelect, "label_CfgVerifyChecksum");
    checkBox_CompassVerifyChecksum = named(new QCheckBox(groupBox_CfgMsgSelect), "checkBox_CompassVerifyChecksum");
    messages->addRow(label_CfgVerifyChecksum, checkBox_CompassVerifyChecksum);
    configuration->addWidget(groupBox_CfgMsgSelect, 0, 0);

    groupBox_CfgMagneticToTrue = named(new QGroupBox(tabConfiguration), "groupBox_CfgMagneticToTrue");
    groupBox_CfgMagneticToTrue->setMaximumHeight(80);
    auto* toTrue = named(new QFormLayout(groupBox_CfgMagneticToTrue), "formLayout");
    label_CfgHeadingIsTrue = makeLabel(groupBox_CfgMagneticToTrue, "label_CfgHeadingIsTrue", 90);
    checkBox_compassHeadingIsTrue = named(new QCheckBox(groupBox_CfgMagneticToTrue), "checkBox_compassHeadingIsTrue");
    toTrue->setWidget(0, QFormLayout::LabelRole, label_CfgHeadingIsTrue);
    toTrue->setWidget(0, QFormLayout::FieldRole, checkBox_compassHeadingIsTrue);
    label_Variation = makeLabel(groupBox_CfgMagneticToTrue, "label_Variation");
    spinBox_compassVariation = named(new QDoubleSpinBox(groupBox_CfgMagneticToTrue), "spinBox_compassVariation");
    spinBox_compassVariation->setMaximumWidth(100);
    spinBox_compassVariation->setDecimals(2);
    // Unlike the readouts this box can be edited. The arrows move by a whole degree, while typing
    // allows hundredths; a value of 75 set from code is clamped to 60.00.
    spinBox_compassVariation->setRange(-60.0, 60.0);
    spinBox_compassVariation->setSingleStep(1.0);
    // Row 1 is left empty and takes no space. A later addRow on this form would therefore land on
    // row 3, below the variation.
    toTrue->setWidget(2, QFormLayout::LabelRole, label_Variation);
    toTrue->setWidget(2, QFormLayout::FieldRole, spinBox_compassVariation);
    configuration->addWidget(groupBox_CfgMagneticToTrue, 1, 0);
    // The spacer is added before the AHRS output group but sits on row 3, below that group's row
    // 2, so it still pushes the page's content upwards.
    configuration->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    groupBox_AHRSOutput = named(new QGroupBox(tabConfiguration), "groupBox_AHRSOutput");
    groupBox_AHRSOutput->setMinimumHeight(40);
    auto* output = named(new QVBoxLayout(groupBox_AHRSOutput), "verticalLayout_3");
    checkBox_AHRSCalculateFromRaw = named(new QCheckBox(groupBox_AHRSOutput), "checkBox_AHRSCalculateFromRaw");
    // On from the start. The change happens before any slot is connected by name, so no such slot
    // is told of it; code that depends on this option has to read the box for its first state.
    checkBox_AHRSCalculateFromRaw->setChecked(true);
    output->addWidget(checkBox_AHRSCalculateFromRaw);
    configuration->addWidget(groupBox_AHRSOutput, 2, 0);

    // Diagnostics
    tabDiagnostics = named(new QWidget, "tabDiagnostics");
    auto* diagnostics = named(new QVBoxLayout(tabDiagnostics), "verticalLayout_7");
    groupBox_DiagInput = named(new QGroupBox(tabDiagnostics), "groupBox_DiagInput");
    groupBox_DiagInput->setMinimumHeight(100);
    auto* input = named(new QFormLayout(groupBox_DiagInput), "formLayout_4");
    plainTextEdit_RawCompass = named(new QPlainTextEdit(groupBox_DiagInput), "plainTextEdit_RawCompass");
    plainTextEdit_RawCompass->setReadOnly(true);
    // Once the log holds kRawLines lines, adding another drops the oldest, which keeps memory
    // bounded while input keeps arriving. A limit of 0 would mean no limit in Qt. Setting a limit
    // also turns off the undo history.
    plainTextEdit_RawCompass->setMaximumBlockCount(kRawLines);
    plainTextEdit_RawCompass->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    input->setWidget(0, QFormLayout::SpanningRole, plainTextEdit_RawCompass);
    auto* inputButtons = named(new QHBoxLayout, "horizontalLayout_5");
    PlotMagCheckBox = named(new QCheckBox(groupBox_DiagInput), "PlotMagCheckBox");
    PlotMagCheckBox->setMaximumWidth(100);
    // Reversing the direction puts the text to the left of the tick box.
    PlotMagCheckBox->setLayoutDirection(Qt::RightToLeft);
    pauseDisplayCheckBox = named(new QCheckBox(groupBox_DiagInput), "pauseDisplayCheckBox");
    pauseDisplayCheckBox->setLayoutDirection(Qt::RightToLeft);
    clearButton = named(new QPushButton(groupBox_DiagInput), "clearButton");
    clearButton->setMaximumWidth(80);
    inputButtons->addWidget(PlotMagCheckBox);
    inputButtons->addWidget(pauseDisplayCheckBox);
    inputButtons->addWidget(clearButton);
    // The log above spans both columns of the form, while the buttons go in the field column of
    // row 1.
    input->setLayout(1, QFormLayout::FieldRole, inputButtons);
    diagnostics->addWidget(groupBox_DiagInput);
    groupBox_Alerts = named(new QGroupBox(tabDiagnostics), "groupBox_Alerts");
    groupBox_Alerts->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The fixed height decides here whatever the vertical size policy says: the group stays at 200
    // when the window grows.
    groupBox_Alerts->setFixedHeight(200);
    auto* alerts = named(new QVBoxLayout(groupBox_Alerts), "verticalLayout_14");
    alerts->setContentsMargins(4, 4, 4, 4);
    widget_DeviceAlerts = named(new DeviceAlertsWidget(groupBox_Alerts), "widget_DeviceAlerts");
    widget_DeviceAlerts->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    widget_DeviceAlerts->setMaximumHeight(250);
    alerts->addWidget(widget_DeviceAlerts);
    diagnostics->addWidget(groupBox_Alerts);
    diagnostics->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    groupBox_AHRSInertialData = named(new QGroupBox(tabDiagnostics), "groupBox_AHRSInertialData");
    groupBox_AHRSInertialData->setMinimumHeight(200);
    auto* graph = named(new QVBoxLayout(groupBox_AHRSInertialData), "verticalLayout_6");
    graph->setContentsMargins(2, 3, 2, 1);
    openGLWidget_Graph = named(new opengl::GLWidget(groupBox_AHRSInertialData), "openGLWidget_Graph");
    openGLWidget_Graph->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    openGLWidget_Graph->setMinimumHeight(170);
    graph->addWidget(openGLWidget_Graph);
    // The time selector, its label and the export button are children of the graph view and are
    // placed by coordinates, so they lie over the drawing in a strip along its top edge and take
    // no height from it. No layout moves them: a longer translation has to fit the given widths.
    comboBox = named(new QComboBox(openGLWidget_Graph), "comboBox");
    comboBox->setGeometry(30, 1, 55, 18);
    comboBox->setMinimumWidth(55);
    comboBox->setMaximumHeight(18);
    addEmptyItems(comboBox, kGraphWindows);
    label = named(new QLabel(openGLWidget_Graph), "label");
    label->setGeometry(4, 2, 31, 16);
    // The label has no background of its own and lies on the graph, so its text is made white for
    // the normal states and grey for the disabled one.
    QPalette white = label->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        white.setColor(g, QPalette::WindowText, QColor(255, 255, 255));
    white.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    label->setPalette(white);
    pushButton_ExportAHRS = named(new QPushButton(openGLWidget_Graph), "pushButton_ExportAHRS");
    pushButton_ExportAHRS->setGeometry(90, 0, 51, 20);
    pushButton_ExportAHRS->setFixedHeight(20);
    diagnostics->addWidget(groupBox_AHRSInertialData);

    // The pages were made without a parent; addTab makes the tab widget their owner and so joins
    // them to the panel's widget tree. The list gives the tab order, with General at index 0. Tab
    // texts stay empty until retranslateUi.
    for (QWidget* page : {tabGeneral, tabAHRS, tabConfiguration, tabDiagnostics})
        tabWidget->addTab(page, QString());
    top->addWidget(tabWidget);

    // Has to come after the pages are added, since it looks for the axis letters among the panel's
    // descendants, and after the combo boxes have their entries, since it renames them by index.
    retranslateUi(panel);
    tabWidget->setCurrentIndex(0);
    comboBox_ConnPort->setCurrentIndex(0);
    // Index 10 in kBaudRates is 115200, counting from 300 at index 0.
    comboBox_ConnBaudRate->setCurrentIndex(10);
    comboBox->setCurrentIndex(0);
    // Connects slots of the panel named on_, object name, _ and signal name. It needs the complete
    // widget tree and the final object names, so it runs last. It also means that the texts and
    // selections set above do not trigger those slots while the panel is half built.
    QMetaObject::connectSlotsByName(panel);
}

// Sets the visible texts in the current language and may be called again after a language change,
// but not before setupUi. It also writes starting values to widgets that show state, such as the
// device ID, the N/A texts and the calibration percentage, so live values have to be written again
// after a repeat call.
void DeviceCompassPropsForm::retranslateUi(QWidget* panel)
{
    panel->setWindowTitle(tr("Form"));
    groupBox_Connection->setTitle(tr("Connection"));
    label_LumoraDevice->setText(tr("Lumora Device"));
    label_LumoraDeviceID->setText(QString());
    label_ConnPort->setText(tr("Port"));
    setItemTexts(comboBox_ConnPort, kPorts);
    label_ConnBaudRate->setText(tr("Baud Rate"));
    setItemTexts(comboBox_ConnBaudRate, kBaudRates);
    groupBox_2->setTitle(tr("Compass Data"));
    label_Heading->setText(tr("Heading"));
    label_Pitch->setText(tr("Pitch"));
    label_Roll->setText(tr("Roll"));
    // The suffix is shown after the number but is not part of it: value() still returns a plain
    // double.
    const QString degrees = QString::fromUtf8("\u00b0");
    for (QDoubleSpinBox* box : {doubleSpinBox_Heading, doubleSpinBox_Pitch, doubleSpinBox_Roll, spinBox_compassVariation})
        box->setSuffix(degrees);
    groupBox_Display->setTitle(tr("Display"));
    label_type->setText(tr("Type"));
    setItemTexts(comboBox_displayType, kDisplayTypes);
    label_Name->setText(tr("Name"));

    groupBox_AHRSSelfTest->setTitle(tr("Self Test Results  (Red = Failed)"));
    groupBox_MagSelfTest->setTitle(tr("Mag"));
    groupBox_GyroSelfTest->setTitle(tr("Gyro"));
    groupBox_AccelSelfTest->setTitle(tr("Accel"));
    // Goes through the nine combinations of axis and sensor and looks up each letter by its built
    // name, for example label_GyroY for "Gyro" and "Y". The search covers nested children. A label
    // that is not found is skipped, so a changed name shows up as a missing letter and not as a
    // crash.
    for (const char* axis : {"X", "Y", "Z"})
        for (const char* sensor : {"Mag", "Gyro", "Accel"})
            if (auto* l = panel->findChild<QLabel*>(QStringLiteral("label_%1%2").arg(QLatin1String(sensor), QLatin1String(axis))))
                l->setText(tr(axis));
    groupBox_AHRSDataQuality->setTitle(tr("Measurement Status  (Red = Out Of Range)"));
    groupBox_MagSelfTest_2->setTitle(tr("Mag"));
    groupBox_GyroSelfTest_2->setTitle(tr("Gyro"));
    groupBox_AccelSelfTest_2->setTitle(tr("Accel"));
    // N/A stands in until a status is written; the filter label shares this default with the three
    // quality labels.
    for (QLabel* l : {label_MagQuality, label_GyroQuality, label_AccelQuality, label_AHRSFilter})
        l->setText(tr("N/A"));
    groupBox_MagneticCalibration->setTitle(tr("Magnetic Calibration Toolbox"));
    pushButton_StartCalibration->setText(tr("Start Calibration"));
    pushButton_StopCalibration->setText(tr("Stop and Write Results"));
    label_calMode->setText(tr("Mode: "));
    comboBox_calMode->setItemText(0, tr("2D Calibration"));
    comboBox_calMode->setItemText(1, tr("3D Calibration"));
    // The tip buttons show an icon and have no text. Their tooltips are cleared here too, so a
    // tooltip set elsewhere has to be set again after a repeat call.
    pushButton_CalTip->setText(QString());
    pushButton_CalTip->setToolTip(QString());
    label_Progress->setText(tr("Progress: "));
    // The format has no visible effect while the bar's text is turned off. In it, %p is replaced
    // by the percentage and the last % is printed as it stands.
    progressBar_Calibration2->setFormat(tr("%p%"));
    progressBar_Calibration->setFormat(tr("%p%"));
    label_ValueProgress->setText(tr("100%"));
    groupBox_Info->setTitle(tr("Info"));
    label_SerialNumber->setText(tr("Serial Number: "));
    label_Firmware->setText(tr("Firmware: "));
    pushButton_StatusInfo->setText(tr("Status Information"));
    pushButton_MagneticCalibration->setText(tr("Go to Magnetic Calibration mode"));
    pushButton_ZeroMode->setText(tr("Zero Orientation / Gyro Bias"));
    pushButton_ResetMFMResults->setText(tr("Reset MFM Results"));
    groupBox_Zero->setTitle(tr("Zero Orientation / Bias Toolbox"));
    pushButton_BiasTip->setText(QString());
    pushButton_BiasTip->setToolTip(QString());
    pushButton_NoRotation->setText(tr("Start Bias Estimation"));
    pushButton_ApplyZero->setText(tr("Zero Inclination"));
    pushButton_ZeroHeading->setText(tr("Zero Heading"));
    pushButton_UndoZero->setText(tr("Reset"));
    progressBar_NoRotation->setFormat(QString());
    groupBox_AHRSFilterStatus->setTitle(tr("Fillter Status"));
    groupBox->setTitle(tr("Validity"));
    groupBox_3D->setTitle(QString());
    label_UpsideDown->setText(tr("Upside Down"));

    groupBox_CfgMsgSelect->setTitle(tr("Message Selection"));
    label_CfgHeading_2->setText(tr("Heading"));
    setItemTexts(comboBox_HeadingSel, kHeadingItems);
    label_CfgPitchRoll->setText(tr("Pitch/Roll"));
    setItemTexts(comboBox_PitchRollSel, kAttitudeItems);
    label_CfgVerifyChecksum->setText(tr("Verify Checksum"));
    checkBox_CompassVerifyChecksum->setText(QString());
    groupBox_CfgMagneticToTrue->setTitle(tr("Magnetic to True Correction"));
    label_CfgHeadingIsTrue->setText(tr("Heading is True"));
    checkBox_compassHeadingIsTrue->setText(QString());
    label_Variation->setText(tr("Variation"));
    groupBox_AHRSOutput->setTitle(tr("AHRS"));
    checkBox_AHRSCalculateFromRaw->setText(tr("Calculate HPR (Enables Raw data)"));

    groupBox_DiagInput->setTitle(tr("Input Data"));
    PlotMagCheckBox->setText(tr("Plot Mag Data"));
    pauseDisplayCheckBox->setText(tr("Pause"));
    clearButton->setText(tr("Clear"));
    groupBox_Alerts->setTitle(tr("Alerts"));
    groupBox_AHRSInertialData->setTitle(tr("Magnetic Data  (XYZ = RGB, Norm = White)"));
    setItemTexts(comboBox, kGraphWindows);
    // Works by matching text, so it must follow setItemTexts; while the entries were blank nothing
    // would match. The same translation is used for the entry and the search. Each call puts the
    // graph back to the one-minute window, whatever was chosen before.
    comboBox->setCurrentText(tr("1min"));
    label->setText(tr("Time"));
    pushButton_ExportAHRS->setText(tr("Export"));

    // Tabs are found through their page and not by a fixed number, so changing the tab order in
    // setupUi cannot mix up the titles.
    tabWidget->setTabText(tabWidget->indexOf(tabGeneral), tr("General"));
    tabWidget->setTabText(tabWidget->indexOf(tabAHRS), tr("AHRS"));
    tabWidget->setTabText(tabWidget->indexOf(tabConfiguration), tr("Configuration"));
    tabWidget->setTabText(tabWidget->indexOf(tabDiagnostics), tr("Diagnostics"));
}

} // namespace gui
