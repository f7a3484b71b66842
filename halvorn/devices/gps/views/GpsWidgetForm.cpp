/*
 * Builds the fixed-size GPS panel: setupUi creates the widgets under the given view, arranges them
 * in nested layouts and stores in the form's pointers those that are changed later. Two frames
 * stand side by side, the sky plot with its signal bars on the left and the text groups on the
 * right. The helpers field and label give the read-only boxes and captions a common look. No
 * readings are handled here; a view fills the widgets through the pointers, which stay null until
 * setupUi has run.
 */
#include "devices/gps/views/GpsWidgetForm.h"

#include "application/units/DoubleSpinBoxUnits.h"

#include <QFont>
#include <QFrame>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

namespace views {

namespace {

// Starts from the application's default font, so only the size differs from the other text.
QFont pointFont(int points)
{
    QFont font;
    font.setPointSize(points);
    return font;
}

// The box is for display only: it can't be edited, and without a focus policy the Tab key and
// mouse clicks pass it by. The parent owns it.
QLineEdit* field(QWidget* parent, const char* name, int points)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setFont(pointFont(points));
    return edit;
}

// With points at 0 the label keeps the font it inherits from its parent; QFont does not accept a
// size of 0.
QLabel* label(QWidget* parent, const char* name, const char* text, int points)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    if (points > 0)
        l->setFont(pointFont(points));
    return l;
}

} // namespace

// Call it once, on a view that has no layout yet. Qt won't install a second layout on a widget,
// and a second call would leave the first set of widgets in the view with no pointer to them.
void GpsWidgetForm::setupUi(QWidget* view)
{
    view->setObjectName(QStringLiteral("DeviceGpsWidget"));
    view->setWindowTitle(QStringLiteral("GPS Input"));
    view->resize(450, 290);
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Only an upper limit, so the view can still become smaller when one of its parts is hidden.
    view->setMaximumSize(450, 290);
    // Child widgets inherit the locale, so numbers shown in the spin box use a decimal point
    // whatever the system's own setting.
    view->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));

    horizontalLayout = new QHBoxLayout(view);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // Hiding the left frame frees its 250 pixels and this gap of 3, so code that works out the
    // view's size must count both: 450 - 250 - 3 = 197.
    horizontalLayout->setSpacing(3);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    frame_Diagnostics = new QFrame(view);
    frame_Diagnostics->setObjectName(QStringLiteral("frame_Diagnostics"));
    frame_Diagnostics->setFixedSize(250, 290);
    frame_Diagnostics->setFrameShape(QFrame::StyledPanel);
    frame_Diagnostics->setAutoFillBackground(true);
    auto* diagnostics = new QVBoxLayout(frame_Diagnostics);
    diagnostics->setObjectName(QStringLiteral("verticalLayout_3"));
    diagnostics->setSpacing(2);
    diagnostics->setContentsMargins(2, 2, 2, 2);
    gpsView = new QGraphicsView(frame_Diagnostics);
    gpsView->setObjectName(QStringLiteral("gpsView"));
    gpsView->setFixedSize(245, 235);
    gpsView->setFrameShape(QFrame::Box);
    gpsView->setFrameShadow(QFrame::Sunken);
    // A Box frame with line width 0 takes no room, so the drawing area is the full 245 by 235
    // pixels.
    gpsView->setLineWidth(0);
    // Scroll bars would take space from the plot and let it move away from its centre.
    gpsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gpsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gpsView->setInteractive(false);
    gpsView->setFocusPolicy(Qt::NoFocus);
    // Redraws the whole plot on a change instead of working out which regions are affected.
    gpsView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    QFont plain;
    plain.setStyleStrategy(QFont::NoAntialias);
    gpsView->setFont(plain);
    diagnostics->addWidget(gpsView, 0, Qt::AlignHCenter);
    widget_Satelittes = new QWidget(frame_Diagnostics);
    widget_Satelittes->setObjectName(QStringLiteral("widget_Satelittes"));
    auto* bars = new QGridLayout(widget_Satelittes);
    bars->setObjectName(QStringLiteral("gridLayout_2"));
    bars->setSpacing(4);
    bars->setContentsMargins(2, 2, 2, 2);
    // Slot k is counted from 0 but the object names from 1: slot 0 is progressBar_Sat1 above
    // label_Sat1. Both arrays use the same index, so a bar and its id stay in one column.
    for (int k = 0; k < kSatelliteSlots; ++k) {
        auto* bar = new QProgressBar(widget_Satelittes);
        bar->setObjectName(QStringLiteral("progressBar_Sat%1").arg(k + 1));
        bar->setOrientation(Qt::Vertical);
        bar->setFixedHeight(23);
        // A new QProgressBar has no value yet; 0 makes it a valid, empty bar in the default range
        // of 0 to 100.
        bar->setValue(0);
        bar->setTextVisible(false);
        bars->addWidget(bar, 2, k);
        progressBar_Sat[k] = bar;
        auto* id = new QLabel(QStringLiteral("0"), widget_Satelittes);
        id->setObjectName(QStringLiteral("label_Sat%1").arg(k + 1));
        id->setAlignment(Qt::AlignCenter);
        bars->addWidget(id, 3, k);
        label_Sat[k] = id;
    }
    diagnostics->addWidget(widget_Satelittes);
    horizontalLayout->addWidget(frame_Diagnostics);

    frame_GPS = new QFrame(view);
    frame_GPS->setObjectName(QStringLiteral("frame_GPS"));
    frame_GPS->setFixedWidth(190);
    frame_GPS->setFrameShape(QFrame::StyledPanel);
    frame_GPS->setAutoFillBackground(true);
    verticalLayout_2 = new QVBoxLayout(frame_GPS);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    // Hiding the status group frees its height and one gap of 4. With all three groups shown, the
    // least height is 84 + 114 + 80, two gaps and the bottom margin of 2, which makes 288 of the
    // 290 pixels.
    verticalLayout_2->setSpacing(4);
    verticalLayout_2->setContentsMargins(2, 0, 2, 2);

    groupBox_GPSPosition = new QGroupBox(QStringLiteral("GPS"), frame_GPS);
    groupBox_GPSPosition->setObjectName(QStringLiteral("groupBox_GPSPosition"));
    groupBox_GPSPosition->setMinimumHeight(84);
    groupBox_GPSPosition->setFont(pointFont(12));
    auto* position = new QGridLayout(groupBox_GPSPosition);
    position->setObjectName(QStringLiteral("gridLayout_3"));
    position->setContentsMargins(2, 2, 2, 2);
    // Each letter box shares a row with its value: LatNS with LatPos, LatEW with LonPos. The names
    // fit latitude and longitude only; with grid coordinates the same rows hold easting and
    // northing.
    lineEdit_LatNS = field(groupBox_GPSPosition, "lineEdit_LatNS", 12);
    lineEdit_LatNS->setMaximumWidth(30);
    lineEdit_LatEW = field(groupBox_GPSPosition, "lineEdit_LatEW", 12);
    lineEdit_LatEW->setMaximumWidth(30);
    lineEdit_LatPos = field(groupBox_GPSPosition, "lineEdit_LatPos", 12);
    lineEdit_LonPos = field(groupBox_GPSPosition, "lineEdit_LonPos", 12);
    position->addWidget(lineEdit_LatNS, 0, 0);
    position->addWidget(lineEdit_LatEW, 1, 0);
    position->addWidget(lineEdit_LatPos, 0, 1);
    position->addWidget(lineEdit_LonPos, 1, 1);
    verticalLayout_2->addWidget(groupBox_GPSPosition);

    widget_GpsData = new QWidget(frame_GPS);
    widget_GpsData->setObjectName(QStringLiteral("widget_GpsData"));
    widget_GpsData->setFixedHeight(114);
    auto* data = new QGridLayout(widget_GpsData);
    data->setObjectName(QStringLiteral("gridLayout_5"));
    data->setVerticalSpacing(2);
    data->setContentsMargins(2, 0, 2, 4);
    label_Heading = label(widget_GpsData, "label_Heading", "Heading", 11);
    label_Course = label(widget_GpsData, "label_Course", "Course", 11);
    label_Time = label(widget_GpsData, "label_Time", "UTC Time", 11);
    label_Speed = label(widget_GpsData, "label_Speed", "Speed", 11);
    lineEdit_Hdg = field(widget_GpsData, "lineEdit_Hdg", 12);
    lineEdit_COG = field(widget_GpsData, "lineEdit_COG", 12);
    lineEdit_COG->setMaximumWidth(80);
    lineEdit_Time = field(widget_GpsData, "lineEdit_Time", 12);
    doubleSpinBox_SOG = new DoubleSpinBoxUnits(widget_GpsData);
    doubleSpinBox_SOG->setObjectName(QStringLiteral("doubleSpinBox_SOG"));
    // The size hint of a spin box grows with its range, so without this limit the wide range below
    // would stretch the column.
    doubleSpinBox_SOG->setMaximumWidth(80);
    doubleSpinBox_SOG->setReadOnly(true);
    doubleSpinBox_SOG->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // QDoubleSpinBox clamps values to its range, which is 0 to 99.99 by default; the wide limits
    // let large and negative values through.
    doubleSpinBox_SOG->setRange(-99999999999.0, 99999999999.0);
    doubleSpinBox_SOG->setFocusPolicy(Qt::NoFocus);
    doubleSpinBox_SOG->setFont(pointFont(12));
    data->addWidget(label_Heading, 0, 0);
    data->addWidget(label_Course, 0, 1);
    data->addWidget(lineEdit_Hdg, 1, 0);
    data->addWidget(lineEdit_COG, 1, 1);
    data->addWidget(label_Time, 2, 0);
    data->addWidget(label_Speed, 2, 1);
    data->addWidget(lineEdit_Time, 3, 0);
    data->addWidget(doubleSpinBox_SOG, 3, 1);
    verticalLayout_2->addWidget(widget_GpsData);

    groupBox_Status = new QGroupBox(QStringLiteral("Status"), frame_GPS);
    groupBox_Status->setObjectName(QStringLiteral("groupBox_Status"));
    groupBox_Status->setMinimumHeight(80);
    groupBox_Status->setMaximumHeight(81);
    // The captions below pass 0 points and so take this size from the group box.
    groupBox_Status->setFont(pointFont(10));
    auto* status = new QGridLayout(groupBox_Status);
    status->setObjectName(QStringLiteral("gridLayout_4"));
    status->setVerticalSpacing(2);
    status->setContentsMargins(2, 2, 2, 2);
    lineEdit_Fix = field(groupBox_Status, "lineEdit_Fix", 10);
    lineEdit_Hdop = field(groupBox_Status, "lineEdit_Hdop", 10);
    lineEdit_SatsUsed = field(groupBox_Status, "lineEdit_SatsUsed", 10);
    status->addWidget(label(groupBox_Status, "label_Fix", "Fix", 0), 0, 0);
    status->addWidget(lineEdit_Fix, 0, 1);
    status->addWidget(label(groupBox_Status, "label_Hdop", "HDOP", 0), 0, 2);
    status->addWidget(lineEdit_Hdop, 0, 3);
    QLabel* used = label(groupBox_Status, "label_SatsUsed", "Satellites", 0);
    used->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption spans columns 0 to 2, which puts the satellite count in column 3, right under
    // the HDOP value. Row 1 holds nothing and takes no height.
    status->addWidget(used, 2, 0, 1, 3);
    status->addWidget(lineEdit_SatsUsed, 2, 3);
    verticalLayout_2->addWidget(groupBox_Status);
    horizontalLayout->addWidget(frame_GPS);
}

} // namespace views
