/*
 * Builds the whole tool button row in code: small local helpers create icons, buttons, picture
 * labels and actions, and setupUi calls them in a fixed order. Actions come first because buttons
 * borrow their icons, then the widgets in left-to-right order, and last the connection of the
 * toolbar's slots by object name. The object names given here are therefore part of the contract
 * with LumoraToolBar: renaming one silently detaches its on_<name>_<signal> slot at run time, with
 * no compile error. Actions and widgets are all children of the toolbar, which deletes them.
 */
#include "devices/lumora/views/toolbar/LumoraToolBarForm.h"

#include "devices/lumora/views/toolbar/ReadOnlySpingBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QToolButton>

namespace gui {

namespace {

// Serves as a cap or as a floor, depending on the Width chosen for a button. With the 24 pixel
// icon set in button(), a 29 pixel button keeps 5 pixels for its frame.
constexpr int kButtonWidth = 29;
constexpr int kLabelSide = 26;
// Qt's own upper limit for a widget dimension. Passed as a maximum height it means no limit, so
// Max29 restricts the width alone.
constexpr int kFormWidgetMax = 16777215;

// Looks texts up under the context "LumoraToolBar", which has to match the context in the
// translation files; otherwise the English source text comes back. The lookup happens once per
// call, so a translator installed after setupUi does not change texts already set.
QString tr(const char* text)
{
    return QCoreApplication::translate("LumoraToolBar", text);
}

// With no second picture, QIcon uses the Off picture for the On state too. A checkable button
// built that way shows its state only through its pressed look, not through another image.
QIcon iconOf(const char* off, const char* on = nullptr)
{
    QIcon icon;
    icon.addFile(QString::fromLatin1(off), QSize(), QIcon::Normal, QIcon::Off);
    if (on)
        icon.addFile(QString::fromLatin1(on), QSize(), QIcon::Normal, QIcon::On);
    return icon;
}

// Natural leaves the width to the size hint, Max29 lets a button shrink but not grow past 29
// pixels, and Min29 lets it grow but not shrink below that.
enum class Width { Natural, Max29, Min29 };

// Appends to the layout, so the order of the calls in setupUi is the order on screen. The text is
// not drawn beside the icon, because a QToolButton shows only its icon by default.
QToolButton* button(QWidget* parent, QHBoxLayout* layout, const char* name, Width width, const QIcon& icon,
                    bool checkable, bool checked, const QString& toolTip, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    if (width == Width::Max29)
        b->setMaximumSize(kButtonWidth, kFormWidgetMax);
    else if (width == Width::Min29)
        b->setMinimumWidth(kButtonWidth);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    // Must come before setChecked: Qt ignores setChecked on a button that is not checkable, and a
    // button meant to start checked would start unchecked.
    b->setCheckable(checkable);
    b->setChecked(checked);
    b->setToolTip(toolTip);
    b->setText(text);
    layout->addWidget(b);
    return b;
}

// The picture is stretched to fill the label without keeping its proportions. Under the Fixed
// policy the label takes the picture's own size, cut to the maximum: a 32x32 picture becomes 26x26
// with the default, but is flattened to 26x14 if the maximum is 26x14.
QLabel* pictureLabel(QWidget* parent, QHBoxLayout* layout, const char* name, const char* picture,
                     const QString& toolTip, QSize maximum = QSize(kLabelSide, kLabelSide), bool policy = true)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumSize(0, 0);
    l->setMaximumSize(maximum);
    if (policy)
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    l->setScaledContents(true);
    l->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    l->setPixmap(QPixmap(QString::fromLatin1(picture)));
    l->setToolTip(toolTip);
    layout->addWidget(l);
    return l;
}

// The owner becomes the parent, which gives the action its lifetime and also lets the connection
// by name find it, since that search covers only the toolbar's children. The action is not added
// to any menu or button here.
QAction* action(QWidget* owner, const char* name, const QIcon& icon, const QString& text, const QString& toolTip,
                bool checkable = true)
{
    auto* a = new QAction(owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setIcon(icon);
    a->setText(text);
    a->setToolTip(toolTip);
    a->setCheckable(checkable);
    return a;
}

} // namespace

// Call it once, on a widget that has no layout yet, because Qt does not replace an existing layout
// with a new one. The toolbar must also be the object that declares the on_... slots, as these are
// looked up in its own meta-object.
void LumoraToolBarForm::setupUi(QWidget* toolbar)
{
    toolbar->setObjectName(QStringLiteral("LumoraToolBar"));
    toolbar->resize(916, 32);
    // A parent layout keeps the toolbar at its size hint, which follows the controls currently
    // visible. The limits below hold the height between 32 and 48 pixels and the width to at most
    // 916, so a new button may need a larger maximum.
    toolbar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    toolbar->setMinimumSize(0, 32);
    toolbar->setMaximumSize(916, 48);
    toolbar->setWindowTitle(tr("Form"));

    // Actions first: several buttons start with an action's icon.
    QWidget* o = toolbar;
    // The checkable entries leave this method unchecked and in no QActionGroup. Until a group is
    // set up, checking one entry of a menu does not uncheck its neighbours.
    actionChirpOn = action(o, "actionChirpOn", iconOf(":/icons/chirp-on.png"), tr("CHIRP"), tr("CHIRP Enabled"));
    actionChirpOff = action(o, "actionChirpOff", iconOf(":/icons/chirp-off.png"), tr("Continuous Wave (CW)"),
                            tr("Continuous Wave (CW) Enabled"));
    actionChirpAuto = action(o, "actionChirpAuto", iconOf(":/icons/chirp-auto.png"), tr("Auto Select (CHIRP/CW)"),
                             tr("Automatically select (CHIRP/CW), range dependent"));
    actionFrequencyAuto = action(o, "actionFrequencyAuto", iconOf(":/icons/frequency-auto.png"), tr("Auto Frequency"),
                                 tr("Automatically set frequency, range dependent"));
    actionFrequencyHigh = action(o, "actionFrequencyHigh", iconOf(":/icons/frequency-high.png"), tr("High Frequency"),
                                 tr("Use high frequency"));
    actionFrequencyLow = action(o, "actionFrequencyLow", iconOf(":/icons/frequency-low.png"), tr("Low Frequency"),
                                tr("Use low frequency"));
    actionGridOnLabelsOn = action(o, "actionGridOnLabelsOn", iconOf(":/icons/grid-on-text-on.png"),
                                  tr("Show Grid + Labels"), tr("Grid and Labels On"));
    actionGridOnLabelsOff =
        action(o, "actionGridOnLabelsOff", iconOf(":/icons/grid-on-text-off.png"), tr("Show Grid"), tr("Show Grid"));
    actionGridOffLabelsOn = action(o, "actionGridOffLabelsOn", iconOf(":/icons/grid-off-text-on.png"),
                                   tr("Show Labels"), tr("Labels Only"));
    actionGridOffLabelsOff = action(o, "actionGridOffLabelsOff", iconOf(":/icons/grid-off-text-off.png"),
                                    tr("Hide Grid + Labels"), tr("Grid Off + Labels Off"));
    // This entry, its Off twin and the two automatic frequency entries below are not checkable,
    // unlike the modes the user picks. LumoraToolBar declares no slot named after them, so the
    // connection by name passes them over.
    actionChirpAutoStateOn = action(o, "actionChirpAutoStateOn", iconOf(":/icons/chirp-auto-on.png"),
                                    tr("Auto (CHIRP)"), tr("Auto CHIRP Selected"), false);
    actionChirpAutoStateOff = action(o, "actionChirpAutoStateOff", iconOf(":/icons/chirp-auto-off.png"),
                                     tr("Auto (CW)"), tr("Auto Continuous Wave (CW) Selected"), false);
    actionFrequencyAutoLow = action(o, "actionFrequencyAutoLow", iconOf(":/icons/frequency-auto-low.png"),
                                    tr("Auto Frequency (Low)"), tr("Auto Frequency (Low)"), false);
    actionFrequencyAutoHigh = action(o, "actionFrequencyAutoHigh", iconOf(":/icons/frequency-auto-high.png"),
                                     tr("Auto Frequency (High)"), tr("Auto Frequency (High)"), false);
    actionZoomOn =
        action(o, "actionZoomOn", iconOf(":/icons/acousticzoom.selected.png"), tr("Zoom On"), tr("Zoom On"), false);
    actionZoomOff = action(o, "actionZoomOff", iconOf(":/icons/acousticzoom.png"), tr("Zoom Off"), tr("Zoom Off"), false);
    actionAperture = action(o, "actionAperture", iconOf(":/icons/sector-up.png"), tr("Aperture"), tr("Sonar Aperture"));
    actionSuperSampling_off = action(o, "actionSuperSampling_off", iconOf(":/icons/lumora.averaging-off.png"),
                                     tr("Super Sampling (Off)"), tr("Super Sampling (Off)"));
    actionSuperSampling_on = action(o, "actionSuperSampling_on", iconOf(":/icons/lumora.averaging.png"),
                                    tr("Super Sampling (On)"), tr("Super Sampling (On)"));
    actionSuperSampling_x2 = action(o, "actionSuperSampling_x2", iconOf(":/icons/lumora.averaging-x2.png"),
                                    tr("Super Sampling (x2)"), tr("Super Sampling (x2)"));
    actionSuperSampling_x5 = action(o, "actionSuperSampling_x5", iconOf(":/icons/lumora.averaging-x5.png"),
                                    tr("Super Sampling (x5)"), tr("Super Sampling (x5)"));
    // The one text serves as menu entry and as tool tip. Underscores inside these names do no
    // harm: Qt compares a slot with the complete object name and takes the rest as the signal, so
    // on_actionPing_Sector_1_triggered splits into actionPing_Sector_1 and triggered.
    const auto sector = [o](const char* name, const char* icon, const char* text) {
        return action(o, name, iconOf(icon), tr(text), tr(text));
    };
    actionConsecutive_Ping_Three_Sectors = sector("actionConsecutive_Ping_Three_Sectors",
                                                  ":/icons/Ormund_consecutive.png", "Consecutive Ping All Sectors");
    actionConsecutive_Ping_Sectors_1_and_2 =
        sector("actionConsecutive_Ping_Sectors_1_and_2", ":/icons/Ormund_consecutive_1-2.png",
               "Consecutive Ping Sectors 1 and 2");
    actionConsecutive_Ping_Sectors_1_and_3 =
        sector("actionConsecutive_Ping_Sectors_1_and_3", ":/icons/Ormund_consecutive_1-3.png",
               "Consecutive Ping Sectors 1 and 3");
    actionConsecutive_Ping_Sectors_2_and_3 =
        sector("actionConsecutive_Ping_Sectors_2_and_3", ":/icons/Ormund_consecutive_2-3.png",
               "Consecutive Ping Sectors 2 and 3");
    actionPing_Sector_1 = sector("actionPing_Sector_1", ":/icons/Ormund_sector_1.png", "Ping Sector 1");
    actionPing_Sector_2 = sector("actionPing_Sector_2", ":/icons/Ormund_sector_2.png", "Ping Sector 2");
    actionPing_Sector_3 = sector("actionPing_Sector_3", ":/icons/Ormund_sector_3.png", "Ping Sector 3");
    actionSimultaneous_Ping_Three_Sectors = sector("actionSimultaneous_Ping_Three_Sectors",
                                                   ":/icons/Ormund_simultaneous.png", "Simultaneous Ping All Sectors");
    actionSimultaneous_Ping_Sectors_1_and_2 =
        sector("actionSimultaneous_Ping_Sectors_1_and_2", ":/icons/Ormund_simultaneous_1-2.png",
               "Simultaneous Ping Sectors 1 and 2");
    actionSimultaneous_Ping_Sectors_1_and_3 =
        sector("actionSimultaneous_Ping_Sectors_1_and_3", ":/icons/Ormund_simultaneous_1-3.png",
               "Simultaneous Ping Sectors 1 and 3");
    actionSimultaneous_Ping_Sectors_2_and_3 =
        sector("actionSimultaneous_Ping_Sectors_2_and_3", ":/icons/Ormund_simultaneous_2-3.png",
               "Simultaneous Ping Sectors 2 and 3");
    // Area and Line give the same picture for both states and Ellipse gives only the Off one. The
    // result is the same, an icon that does not change when the entry is checked.
    actionMeasureArea = action(o, "actionMeasureArea",
                               iconOf(":/icons/ruler.area.selected.png", ":/icons/ruler.area.selected.png"), tr("Area"),
                               tr("Measure rectangular area."));
    actionMeasureLine = action(o, "actionMeasureLine",
                               iconOf(":/icons/vector-line-selected.png", ":/icons/vector-line-selected.png"),
                               tr("Line"), tr("Measure a straight line."));
    actionMeasureEllipse = action(o, "actionMeasureEllipse", iconOf(":/icons/ruler.ellipse.selected.png"),
                                  tr("Ellipse"), tr("Measure elliptical area."));
    actionMeasurement =
        action(o, "actionMeasurement", iconOf(":/icons/appbar.cursor.selected.png"), tr("Select"), tr("Select"));
    // Auto-repeat is on by default for a QAction; without this line a held shortcut key would
    // trigger the action repeatedly.
    actionMeasurement->setAutoRepeat(false);
    actionVertBeamWide = action(o, "actionVertBeamWide", iconOf(":/icons/sonar_widebeam.png"),
                                tr("Vertical Beam Wide"), tr("Wide Vertical Beam"));
    actionVertBeamNarrow = action(o, "actionVertBeamNarrow", iconOf(":/icons/sonar_narrowbeamy.png"),
                                  tr("Vertical Beam Narrow"), tr("Narrow Vertical Beam"));
    actionFrequencyCombined = action(o, "actionFrequencyCombined", iconOf(":/icons/frequency-combined.png"),
                                     tr("Combined Frequency"), tr("Used combined low/high frequency"));
    actionDualDisplayOn = action(o, "actionDualDisplayOn", iconOf(":/icons/dualdisplay.png"),
                                 tr("Display high/low frequency together"), tr("Display high/low frequency together"));
    // With an empty tool tip, QAction::toolTip() falls back to the action's text, so this entry
    // still has a tip.
    actionDualDisplayOff = action(o, "actionDualDisplayOff", iconOf(":/icons/singledisplay.png"),
                                  tr("Display only current frequency"), QString());

    // Passing the toolbar to the constructor installs the layout on it, so widgets added later are
    // placed without further calls.
    horizontalLayout = new QHBoxLayout(toolbar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(3, 0, 3, 0);
    QHBoxLayout* l = horizontalLayout;
    QWidget* p = toolbar;

    // Starts checked, showing the power-on picture, before any sonar has reported its state. This
    // sends no request, because on_toolButton_Power_toggled is not connected until the end of this
    // method.
    toolButton_Power = button(p, l, "toolButton_Power", Width::Max29, iconOf(":/icons/power-off.png", ":/icons/power-on.png"),
                              true, true, tr("Power Off Sonar"), tr("Power On"));
    toolButton_PowerCycle = button(p, l, "toolButton_PowerCycle", Width::Max29, iconOf(":/icons/power-cycle.png"), true,
                                   false, tr("Cycle Power"), tr("Cycle Power"));
    toolButton_Online = button(p, l, "toolButton_Online", Width::Max29,
                               iconOf(":/icons/device.offline.png", ":/icons/device.online.png"), true, false,
                               tr("Online"), tr("Online"));
    // The full battery is just the starting picture, not a reading.
    label_Battery = pictureLabel(p, l, "label_Battery", ":/icons/devices/lumora/battery_full.png", tr("Battery"));
    // Not checkable: it opens a menu, and its icon stands for the current choice. The menu itself
    // is not attached here, so until one is set a press has nothing to open.
    toolButton_Chirp = button(p, l, "toolButton_Chirp", Width::Max29, actionChirpOff->icon(), false, false, tr("CHIRP"),
                              tr("CHIRP"));
    // The menu opens on the press itself, without the hold that Qt's default mode asks for.
    toolButton_Chirp->setPopupMode(QToolButton::InstantPopup);
    toolButton_Chirp->setArrowType(Qt::NoArrow);
    // A picture twin of the button before it, as Frequency, Aperture and Acoustic Zoom have too.
    // Both go into the layout and neither is hidden here, so the user of the form decides which of
    // the two is seen.
    label_Chirp = pictureLabel(p, l, "label_Chirp", ":/icons/chirp-on.png", tr("CHIRP"));
    toolButton_Frequency = button(p, l, "toolButton_Frequency", Width::Max29, actionFrequencyLow->icon(), false, false,
                                  tr("Frequency"), tr("Frequency"));
    toolButton_Frequency->setPopupMode(QToolButton::InstantPopup);
    toolButton_Frequency->setArrowType(Qt::NoArrow);
    label_Frequency = pictureLabel(p, l, "label_Frequency", ":/icons/frequency-low.png", tr("Frequency"));
    // Because the button is not checkable, the bool that clicked passes to
    // on_toolButton_Aperture_clicked is always false and carries no state.
    toolButton_Aperture = button(p, l, "toolButton_Aperture", Width::Max29, actionAperture->icon(), false, false,
                                 tr("Aperture"), tr("Aperture"));
    label_Aperture = pictureLabel(p, l, "label_Aperture", ":/icons/sector-up.png", tr("Aperture"), QSize(kLabelSide, 14));
    // The toolbar listens to this button's toggled signal, which also fires when code calls
    // setChecked with a new value. Showing a reported state therefore runs the slot as well,
    // unless signals are blocked. Aperture, pipe detection and the database view use clicked,
    // which setChecked does not emit.
    toolButton_AcousticZoom = button(p, l, "toolButton_AcousticZoom", Width::Max29,
                                     iconOf(":/icons/acousticzoom.png", ":/icons/acousticzoom.selected.png"), true,
                                     false, tr("Acoustic Zoom"), tr("Zoom"));
    toolButton_AcousticZoom->setArrowType(Qt::NoArrow);
    // The last argument skips the Fixed policy. This label keeps QLabel's default Preferred
    // policy, so the layout may size it more freely, up to 26x26.
    label_AcousticZoom = pictureLabel(p, l, "label_AcousticZoom", ":/icons/acousticzoom.png", QString(),
                                      QSize(kLabelSide, kLabelSide), false);
    toolButton_Grid = button(p, l, "toolButton_Grid", Width::Max29, actionGridOffLabelsOn->icon(), false, false,
                             tr("Grid"), QStringLiteral("..."));
    toolButton_Grid->setPopupMode(QToolButton::InstantPopup);
    toolButton_pipeDetection = button(p, l, "toolButton_pipeDetection", Width::Max29,
                                      iconOf(":/icons/pipe_detection.png", ":/icons/pipe_detection_on.png"), true,
                                      false, tr("Stinger Pipe Detection Graphic"), tr("Pipe Detection"));
    // A short click toggles the button here; a menu, if one were set, would open only on a held
    // press.
    toolButton_pipeDetection->setPopupMode(QToolButton::DelayedPopup);
    toolButton_ViewDB = button(p, l, "toolButton_ViewDB", Width::Natural,
                               iconOf(":/icons/database-off.png", ":/icons/database-on.png"), true, false,
                               tr("View DataBase Data"), tr("View DataBase Data"));
    toolButton_targetTracking = button(p, l, "toolButton_targetTracking", Width::Max29,
                                       iconOf(":/icons/target.png", ":/icons/target_on.png"), true, false,
                                       tr("Target Tracking"), tr("Target Tracking"));
    toolButton_imageFilter = button(p, l, "toolButton_imageFilter", Width::Min29,
                                    iconOf(":/icons/filter.png", ":/icons/filter_on.png"), true, false,
                                    tr("Image Filtering"), QStringLiteral("..."));
    toolButton_DiverTarget = button(p, l, "toolButton_DiverTarget", Width::Max29,
                                    iconOf(":/icons/diver-target.png", ":/icons/diver-target-on.png"), true, false,
                                    tr("Select Target"), tr("Select Target"));
    toolButton_Record = button(p, l, "toolButton_Record", Width::Max29,
                               iconOf(":/icons/player/record_white.png", ":/icons/player/record_red.png"), true, false,
                               tr("Record"), tr("Record"));
    toolButton_OpenLogFiles = button(p, l, "toolButton_OpenLogFiles", Width::Max29,
                                     iconOf(":/icons/appbar.folder.open.png"), true, false, tr("Open Log Files..."),
                                     tr("Open"));
    // One picture serves both states, so only the pressed look tells that the settings page is
    // open.
    toolButton_Settings = button(p, l, "toolButton_Settings", Width::Max29, iconOf(":/icons/appbar.settings.png"),
                                 true, false, tr("Settings"), tr("Settings"));
    toolButton_DualDisplay = button(p, l, "toolButton_DualDisplay", Width::Max29, actionDualDisplayOff->icon(), false,
                                    false, tr("Multi-frequency dual display"), tr("Multi-frequency dual display"));
    toolButton_DualDisplay->setPopupMode(QToolButton::InstantPopup);
    toolButton_DualDisplay->setArrowType(Qt::NoArrow);
    // Checkable as well as a menu button, so it can show a checked look in addition to the chosen
    // entry's icon. Unchecked and the Off entry's icon are the matching start values.
    toolButton_Averaging = button(p, l, "toolButton_Averaging", Width::Max29, actionSuperSampling_off->icon(), true,
                                  false, tr("Super Sampling"), tr("Super Sampling"));
    toolButton_Averaging->setPopupMode(QToolButton::InstantPopup);
    toolButton_Averaging->setArrowType(Qt::NoArrow);
    toolButton_VertBeamSelect = button(p, l, "toolButton_VertBeamSelect", Width::Natural, actionVertBeamWide->icon(),
                                       false, false, QString(), tr("Vertical Beam"));
    toolButton_VertBeamSelect->setPopupMode(QToolButton::InstantPopup);
    // The icon shown first is that of consecutive pinging over all sectors, whatever the bound
    // sonar is set to, until code replaces it.
    toolButton_ThreeSectorSelect =
        button(p, l, "toolButton_ThreeSectorSelect", Width::Natural, actionConsecutive_Ping_Three_Sectors->icon(),
               false, false, QString(), tr("Sector Pinging"));
    toolButton_ThreeSectorSelect->setPopupMode(QToolButton::InstantPopup);
    // Built by hand because iconOf fills only the Normal mode. A checked button in Normal mode
    // still shows the selected ruler: finding no Normal/On picture, QIcon tries Active/On before
    // it falls back to Normal/Off.
    QIcon ruler;
    ruler.addFile(QStringLiteral(":/icons/ruler.png"), QSize(), QIcon::Normal, QIcon::Off);
    ruler.addFile(QStringLiteral(":/icons/ruler.selected.png"), QSize(), QIcon::Active, QIcon::On);
    ruler.addFile(QStringLiteral(":/icons/ruler.selected.png"), QSize(), QIcon::Selected, QIcon::On);
    toolButton_measuringCtl = button(p, l, "toolButton_measuringCtl", Width::Max29, ruler, true, false,
                                     tr("Measurement"), QStringLiteral("..."));
    toolButton_measuringCtl->setPopupMode(QToolButton::InstantPopup);
    // A fixed gap of 8 pixels that sets the brightness control apart from the tools. The layout
    // takes ownership of the item.
    l->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // Not made with pictureLabel, since this picture is centred at its own size and not stretched.
    // The 24x24 minimum matches the height of the spin box beside it.
    label_Brightness = new QLabel(p);
    label_Brightness->setObjectName(QStringLiteral("label_Brightness"));
    label_Brightness->setMinimumSize(24, 24);
    label_Brightness->setLineWidth(0);
    label_Brightness->setAlignment(Qt::AlignCenter);
    label_Brightness->setPixmap(QPixmap(QStringLiteral(":/icons/appbar.brightness.png")));
    label_Brightness->setToolTip(tr("Lorgnet Brightness"));
    l->addWidget(label_Brightness);
    spinButton_Brightness = new ReadOnlySpingBox(p);
    spinButton_Brightness->setObjectName(QStringLiteral("spinButton_Brightness"));
    spinButton_Brightness->setMinimumHeight(24);
    // This is a copy of the spin box's font, so the new size has no effect until setFont hands it
    // back.
    QFont font = spinButton_Brightness->font();
    font.setPointSize(9);
    spinButton_Brightness->setFont(font);
    // Keeps the value editable by the user, despite the class name.
    spinButton_Brightness->setReadOnly(false);
    // The range comes before the value, as a Qt spin box clamps a value to the range in force.
    // Steps of 10 lead from 50 to 60 and on to 100, and a step up from 95 also stops at 100.
    spinButton_Brightness->setRange(0, 100);
    spinButton_Brightness->setSingleStep(10);
    spinButton_Brightness->setValue(50);
    // The suffix is display only; on_spinButton_Brightness_valueChanged receives the plain number,
    // such as 50 for "50%".
    spinButton_Brightness->setSuffix(QStringLiteral("%"));
    l->addWidget(spinButton_Brightness);
    toolButton_Trencher = button(p, l, "toolButton_Trencher", Width::Max29,
                                 iconOf(":/icons/trencher_off.png", ":/icons/trencher_on.png"), true, false,
                                 tr("Trencher Mode"), QString());
    toolButton_Freeze = button(p, l, "toolButton_Freeze", Width::Max29,
                               iconOf(":/icons/player/pause_white.png", ":/icons/player/pause_green.png"), true, false,
                               tr("Freeze Display"), QString());

    // Has to stay last. The connection covers only children that already exist and have their
    // names, so a control created after it would stay dead. Coming last, it also keeps the start
    // values above, such as Power checked and brightness 50, from reaching the slots as if the
    // user had chosen them.
    QMetaObject::connectSlotsByName(toolbar);
}

} // namespace gui
