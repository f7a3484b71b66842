// The Engineering, Development and Tracking tabs of the sonar settings panel's form.
#include "devices/lumora/panel/LumoraKorrantDefaults.h"
#include "devices/lumora/panel/LumoraPanelForm.h"
#include "devices/lumora/panel/LumoraPanelFormParts.h"

#include "devices/lumora/render/overlays/AreaDefinitionToolWidget.h"
#include "widgets/ColourButton.h"
#include "devices/lumora/views/widgets/GainCurveWidget.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace gui {

using namespace panel_form;

// Fills the existing tabEngineering page from top to bottom: ping options, statistics, AHRS,
// target tracking and saturation filter. It only builds and places widgets and connects no
// signals. Widgets not kept in a member can still be looked up by object name, so a rename here
// must be matched wherever the name is used: panelModelOptions(), for one, uses
// groupBox_EngineeringAHRS as a key.
void LumoraPanelForm::setupEngineering()
{
    QWidget* page = tabEngineering;
    // The page must already have a layout, and it must be a QVBoxLayout: static_cast checks
    // neither. This method therefore has to run after the tab pages have been created.
    auto* pageBox = static_cast<QVBoxLayout*>(page->layout());

    QGroupBox* ping = group(page, "groupBox_PingOptions", "Ping Options");
    auto* grid = new QGridLayout(ping);
    grid->setObjectName(QStringLiteral("gridLayout_8"));
    formMargins(grid, 6, 6);
    grid->addWidget(label(ping, "label_PingMode", "Ping Mode", 80), 0, 0);
    // container() writes its box through this pointer without testing it, so a real variable is
    // needed even though the two containers of this grid stay empty and their boxes are not used.
    QHBoxLayout* unused = nullptr;
    grid->addWidget(container(ping, "widget_PingMode", "horizontalLayout_17", &unused), 0, 1);
    // Left empty here because the entries and their values come from panelModelOptions(), which
    // lists them under this same object name.
    comboBox_PingMode = combo(ping, "comboBox_PingMode");
    grid->addWidget(comboBox_PingMode, 0, 2);
    spinBox_InterPingPeriod = named(new QSpinBox(ping), "spinBox_InterPingPeriod");
    spinBox_InterPingPeriod->setRange(0, 999);
    spinBox_InterPingPeriod->setValue(0);
    spinBox_InterPingPeriod->setSuffix(tr("ms"));
    // Qt shows the special text in place of the number when the value equals the minimum. With the
    // range starting at 0, the value 0 reads "0ms (Free Running)" and 25 reads "25ms"; raising the
    // minimum would move the text to that new minimum.
    spinBox_InterPingPeriod->setSpecialValueText(tr("0ms (Free Running)"));
    spinBox_InterPingPeriod->setToolTip(tr("InterPing Period"));
    spinBox_InterPingPeriod->setMaximumWidth(120);
    grid->addWidget(spinBox_InterPingPeriod, 0, 4);
    grid->addWidget(container(ping, "widget_PingOptions", "horizontalLayout_7", &unused), 1, 1);
    grid->addWidget(check(ping, "checkBox_SimulateADC", "Simulate ADC"), 1, 2);
    QCheckBox* rx = check(ping, "checkBox_OutOfWaterOverride", "Rx Out of Water Override");
    rx->setToolTip(tr("Allow out of water operation."));
    grid->addWidget(rx, 1, 4, 1, 2);
    // The expanding spacer lets row 2 take spare height, so rows 0 and 1 stay close together at
    // the top of the group.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 2);
    // This layout starts without a parent and gets its owner in addLayout() below. The check box
    // and the tip button are children of the group from the start, so the layout only positions
    // them.
    auto* txBox = new QHBoxLayout();
    txBox->setObjectName(QStringLiteral("horizontalLayout_31"));
    txBox->setSpacing(2);
    // Only the right margin is changed, so the tip button ends flush with its cell; the small
    // spacing keeps it next to the check box it explains.
    txBox->setContentsMargins(txBox->contentsMargins().left(), txBox->contentsMargins().top(), 0,
                              txBox->contentsMargins().bottom());
    QCheckBox* tx = check(ping, "checkBox_TxOutOfWaterOverride", "Tx Out of Water Override");
    tx->setToolTip(tr("Enable Transmitter to ping out of water"));
    txBox->addWidget(tx);
    QToolButton* txTip = infoButton(ping, "toolButton_TxOutOfWaterOverrideTip", txOutOfWaterTip(), QString());
    txTip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    txBox->addWidget(txTip);
    grid->addLayout(txBox, 2, 4);
    pageBox->addWidget(ping);

    QGroupBox* statistics = group(page, "groupBox_EngSonar", "Sonar Statistics");
    auto* statisticsForm = new QFormLayout(statistics);
    statisticsForm->setObjectName(QStringLiteral("formLayout_3"));
    formMargins(statisticsForm, 6, 6);
    statisticsForm->addRow(label(statistics, "label_Timestamp", "Powered Time", 80),
                           readOnlyField(statistics, "lineEdit_Timestamp"));
    // Ping rate and ping time share one line. The form offers just a label and a field per row, so
    // both pairs go into a container that is added below as a single widget spanning both columns.
    QHBoxLayout* rateBox = nullptr;
    QWidget* rate = container(statistics, "widget_UpdateRate", "horizontalLayout_14", &rateBox);
    rateBox->addWidget(label(rate, "label_UpdateRate", "Ping Rate", 80));
    doubleSpinBox_UpdateRate = named(new QDoubleSpinBox(rate), "doubleSpinBox_UpdateRate");
    // This box is a display, not an input: no arrows and disabled. The huge upper limit keeps a
    // reported rate from being clamped, as the default maximum of 99.99 would do. A rate of 0
    // equals the minimum and so reads "----", which serves as the display for no rate.
    doubleSpinBox_UpdateRate->setRange(0.0, 1e17);
    doubleSpinBox_UpdateRate->setSuffix(tr(" fps"));
    doubleSpinBox_UpdateRate->setSpecialValueText(tr("----"));
    doubleSpinBox_UpdateRate->setButtonSymbols(QAbstractSpinBox::NoButtons);
    doubleSpinBox_UpdateRate->setEnabled(false);
    rateBox->addWidget(doubleSpinBox_UpdateRate);
    rateBox->addWidget(label(rate, "label_LastTime", "Ping Time"));
    rateBox->addWidget(readOnlyField(rate, "lineEdit_LastTime"));
    statisticsForm->addRow(rate);
    pageBox->addWidget(statistics);

    QGroupBox* ahrs = group(page, "groupBox_EngineeringAHRS", "AHRS");
    auto* ahrsBox = new QVBoxLayout(ahrs);
    ahrsBox->setObjectName(QStringLiteral("verticalLayout_15"));
    formMargins(ahrsBox, 6, 6);
    ahrsBox->addWidget(check(ahrs, "checkBox_DisableAHRS", "Disable AHRS"));
    pageBox->addWidget(ahrs);

    QGroupBox* tracking = group(page, "groupBox_EngTargetTracking", "Target Tracking");
    auto* trackingForm = new QFormLayout(tracking);
    trackingForm->setObjectName(QStringLiteral("formLayout_19"));
    formMargins(trackingForm, 6, 6);
    // Rows are addressed by number here, not appended. QFormLayout refuses a widget for a cell
    // that is already occupied, so a new row needs a free index; row 3 is the one left open
    // between the template row and the button.
    trackingForm->setWidget(0, QFormLayout::LabelRole,
                            label(tracking, "label_ClickAndTrackMode", "Click and Track Mode"));
    // The list order matters: entries have no data of their own, so index 0 is Boosting and index
    // 6 is CSRT. Inserting an entry in the middle shifts the index of those after it.
    trackingForm->setWidget(0, QFormLayout::FieldRole,
                            combo(tracking, "comboBox_targetTrackingMode",
                                  {"Boosting", "MIL", "KCF", "TLD", "Median Flow", "GOTURN", "CSRT"}));
    trackingForm->setWidget(1, QFormLayout::LabelRole,
                            label(tracking, "label_templateMatching", "Template Matching Method"));
    // As above, position identifies the method: CCOEFF is index 0 and SQDIFF_NORMED index 5. The
    // texts pass through the translation, so comparing them with the literals would depend on the
    // language.
    trackingForm->setWidget(1, QFormLayout::FieldRole,
                            combo(tracking, "comboBox_templateMatchingMethod",
                                  {"CCOEFF", "CCOEFF_NORMED", "CCORR", "CCORR_NORMED", "SQDIFF", "SQDIFF_NORMED"}));
    auto* templateOptions = named(new QWidget(tracking), "widget_TrackingTemplateOptions");
    auto* templateBox = new QVBoxLayout(templateOptions);
    templateBox->setObjectName(QStringLiteral("verticalLayout_11"));
    templateBox->setContentsMargins(0, 0, 0, 8);
    templateBox->addWidget(check(templateOptions, "checkBox_showDetectedTargets", "Show Detected Targets"));
    templateBox->addWidget(check(templateOptions, "checkBox_selectTemplate", "Select Template"));
    // The two check boxes take the label column, which puts them beside the template image in the
    // field column of the same row.
    trackingForm->setWidget(2, QFormLayout::LabelRole, templateOptions);
    // The label starts with neither text nor picture; the frame marks its place until an image is
    // set.
    auto* templateImage = named(new QLabel(tracking), "label_templateImage");
    templateImage->setFrameShape(QFrame::StyledPanel);
    trackingForm->setWidget(2, QFormLayout::FieldRole, templateImage);
    trackingForm->setWidget(4, QFormLayout::FieldRole,
                            named(new QPushButton(tr("Write Template"), tracking), "pushButton_writeTemplate"));
    pageBox->addWidget(tracking);

    QGroupBox* saturation = group(page, "groupBox_SaturationFilter", "Range Line Saturation Filter ('Engineering' level)");
    auto* saturationBox = new QHBoxLayout(saturation);
    saturationBox->setObjectName(QStringLiteral("horizontalLayout_34"));
    formMargins(saturationBox, 6, 6);
    // Both filter settings use the same scale, 1 to 10, and start at the lowest level. The lambda
    // captures by reference and is used only inside this method, while the group pointer is still
    // in scope.
    const auto levelBox = [&](const char* name) {
        auto* box = named(new QSpinBox(saturation), name);
        box->setRange(1, 10);
        box->setValue(1);
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        box->setMinimumWidth(64);
        return box;
    };
    saturationBox->addWidget(label(saturation, "label_SatFiltSensitivity", "Sensitivity", 54));
    spinBox_SatFiltSensitivity = levelBox("spinBox_SatFiltSensitivity");
    saturationBox->addWidget(spinBox_SatFiltSensitivity);
    // The fixed gap separates the two label and box pairs. The stretch after the second pair takes
    // the remaining width, so the controls stay together on the left.
    saturationBox->addSpacing(40);
    saturationBox->addWidget(label(saturation, "label_SatFiltStrength", "Strength", 54));
    spinBox_SatFiltStrength = levelBox("spinBox_SatFiltStrength");
    saturationBox->addWidget(spinBox_SatFiltStrength);
    saturationBox->addStretch();
    pageBox->addWidget(saturation);
    // The stretch has to stay the last item: it takes the spare height and keeps the groups packed
    // at the top. A group added after it would be pushed to the bottom of the page.
    pageBox->addStretch();
}

// Fills the existing tabDevelopment page with gain settings, transducer sector, stay-alive
// interval, beamformer, transmit pulse and the reboot button. All groups are built for every
// model; panelModelOptions() then decides by model which of them are visible, and asks for the
// whole tab to be removed outside developer mode.
void LumoraPanelForm::setupDevelopment()
{
    QWidget* page = tabDevelopment;
    // Same precondition as in setupEngineering(): the page already carries a QVBoxLayout.
    auto* pageBox = static_cast<QVBoxLayout*>(page->layout());
    // In developer mode panelModelOptions() hides this widget, by its object name, for a model
    // without the GainCurves feature.
    widget_GainSettings = named(new DeviceLumoraGainWidget(page), "widget_GainSettings");
    pageBox->addWidget(widget_GainSettings);

    QGroupBox* sector = group(page, "groupBox_SelectSector", "Select Transducer Sector");
    auto* sectorForm = new QFormLayout(sector);
    sectorForm->setObjectName(QStringLiteral("formLayout_20"));
    // Filled from panelModelOptions() with All, Left, Middle and Right as values 0 to 3. A model
    // without SectorSelect gets no entries and has the whole group hidden, so an empty list is
    // normal at this point.
    comboBox_Sector = combo(sector, "comboBox_Sector");
    sectorForm->addRow(label(sector, "label_Sector", "Sector", 120), comboBox_Sector);
    pageBox->addWidget(sector);

    QGroupBox* sonar = group(page, "groupBox_DevSonar", "Sonar");
    sonar->setMaximumHeight(100);
    auto* sonarForm = new QFormLayout(sonar);
    sonarForm->setObjectName(QStringLiteral("formLayout_10"));
    spinBox_StayAlive = named(new QSpinBox(sonar), "spinBox_StayAlive");
    // The range must be set before the value. A new QSpinBox ends at 99, so setting 2000 first
    // would clamp it to 99, and the range would then lift that only to 100.
    spinBox_StayAlive->setRange(100, 10000);
    // The step affects the arrows and the wheel only: one press takes 2000 to 2100, but a typed
    // 2050 is accepted as well.
    spinBox_StayAlive->setSingleStep(100);
    spinBox_StayAlive->setValue(2000);
    spinBox_StayAlive->setSuffix(tr("ms"));
    spinBox_StayAlive->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sonarForm->addRow(label(sonar, "label_StayAlive", "Stay Alive Interval", 120), spinBox_StayAlive);
    pageBox->addWidget(sonar);

    // Built for every model, but panelModelOptions() marks the group visible only for the device
    // types 15, 56 and 65.
    QGroupBox* beamformer = group(page, "groupBox_Beamformer", "R140 Beamforming");
    beamformer->setMinimumHeight(80);
    auto* beamBox = new QHBoxLayout(beamformer);
    beamBox->setObjectName(QStringLiteral("horizontalLayout_28"));
    beamBox->addWidget(fixedLabel(beamformer, "label_BeamformOptions", "Beamforming Selection", 120));
    // The position identifies the choice: 0 is the PS entry and 1 the PL entry.
    beamBox->addWidget(combo(beamformer, "comboBox_BeamformOptions", {"PS Beamformer", "PL Beamformer"}));
    pageBox->addWidget(beamformer);

    // panelModelOptions() hides this group for every device type other than 65.
    QGroupBox* pulse = group(page, "groupBox_ManualTxPulseLength", "Tx Pulse");
    auto* pulseBox = new QHBoxLayout(pulse);
    pulseBox->setObjectName(QStringLiteral("horizontalLayout_40"));
    checkBox_autoTxPulseLength = check(pulse, "checkBox_autoTxPulseLength", "Auto Length");
    // Right-to-left direction puts the tick box to the right of its text. It applies to this check
    // box alone and does not reverse the row.
    checkBox_autoTxPulseLength->setLayoutDirection(Qt::RightToLeft);
    pulseBox->addWidget(checkBox_autoTxPulseLength);
    pulseBox->addItem(new QSpacerItem(20, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pulseBox->addWidget(label(pulse, "label_TxPulseLength", "Length (Cycles)"));
    // The factor named in the text is the index plus one: index 0 is "x 1" and index 2 is "x 3".
    // The entries must stay in this order for that relation to hold.
    comboBox_TxPulseLength = combo(pulse, "comboBox_TxPulseLength",
                                   {"Range (metres) x 1", "Range (metres) x 2", "Range (metres) x 3",
                                    "Range (metres) x 4"});
    comboBox_TxPulseLength->setMinimumWidth(260);
    pulseBox->addWidget(comboBox_TxPulseLength);
    pageBox->addWidget(pulse);

    pushButton_RebootSonar = named(new QPushButton(tr("Reboot Sonar"), page), "pushButton_RebootSonar");
    pageBox->addWidget(pushButton_RebootSonar);
    pageBox->addStretch();
}

// Fills the existing tabTargetTracking page: a row with the tracking type and two check boxes, and
// under it a stack with one page per tracker. The pages are built in full one after the other and
// added in the order click and track, pipe detection, Korrant, which fixes their indices as 0, 1
// and 2.
void LumoraPanelForm::setupTracking()
{
    QWidget* page = tabTargetTracking;
    auto* pageBox = static_cast<QVBoxLayout*>(page->layout());
    pageBox->setSpacing(3);
    // The bottom margin is dropped and the other three are read back, because setContentsMargins()
    // sets all four at once.
    pageBox->setContentsMargins(pageBox->contentsMargins().left(), pageBox->contentsMargins().top(),
                                pageBox->contentsMargins().right(), 0);

    auto* typeRow = named(new QWidget(page), "widget_TrackingTypeEnable");
    auto* typeGrid = new QGridLayout(typeRow);
    typeGrid->setObjectName(QStringLiteral("gridLayout_91"));
    typeGrid->setContentsMargins(0, 0, 0, 0);
    // No entries are added here, so the list is empty when this method returns.
    comboBox_TrackingType = combo(typeRow, "comboBox_TrackingType");
    comboBox_TrackingType->setMinimumWidth(160);
    typeGrid->addWidget(comboBox_TrackingType, 0, 0);
    typeGrid->addWidget(check(typeRow, "checkBox_enableTargetTracking", "Enable Tracking"), 0, 2);
    // panelModelOptions() marks this check box hidden for every model and never shows it again.
    typeGrid->addWidget(check(typeRow, "checkBox_viewDB", "View Tracking Database"), 0, 3);
    pageBox->addWidget(typeRow);

    stackedWidget_TargetTracking = named(new QStackedWidget(page), "stackedWidget_TargetTracking");

    // Click and track
    QWidget* click = named(new QWidget(), "clickAndTrackPage");
    auto* clickForm = new QFormLayout(click);
    clickForm->setObjectName(QStringLiteral("formLayout_16"));
    clickForm->setContentsMargins(0, 0, 0, 0);
    // Captures nothing and takes the parent as an argument, because both the click page and the
    // pipe page use it.
    const auto colourButton = [](QWidget* parent, const char* name) {
        auto* b = named(new widgets::ColourButton(parent), name);
        b->setMinimumHeight(20);
        b->setMaximumWidth(100);
        return b;
    };
    // The row numbers are explicit and start at 2, so rows 0 and 1 hold nothing.
    clickForm->setWidget(2, QFormLayout::LabelRole, label(click, "label_TargetsColour", "Targets Colour", 90));
    clickForm->setWidget(2, QFormLayout::FieldRole, colourButton(click, "widget_TargetsColour"));
    auto* clickSensitivity = named(new QSpinBox(click), "spinBox_clickAndTrackSensitivity");
    clickSensitivity->setRange(0, 100);
    clickSensitivity->setValue(50);
    clickSensitivity->setSuffix(tr("%"));
    clickSensitivity->setMaximumWidth(100);
    clickForm->setWidget(3, QFormLayout::LabelRole, label(click, "label_sensitivity_2", "Sensitivity"));
    clickForm->setWidget(3, QFormLayout::FieldRole, clickSensitivity);
    stackedWidget_TargetTracking->addWidget(click);

    // Pipe detection
    QWidget* pipe = named(new QWidget(), "pipeDetectionPage");
    auto* pipeForm = new QFormLayout(pipe);
    pipeForm->setObjectName(QStringLiteral("formLayout_18"));
    pipeForm->setContentsMargins(0, 0, 0, 0);
    // Returns the frame and its box together, since the caller needs the frame as parent of the
    // radio buttons and the box to place them. Each set of choices has its own frame for a reason:
    // Qt makes radio buttons exclusive among those with the same parent, so with the page as
    // parent, picking UTC would clear the display choice.
    const auto radioFrame = [](QWidget* parent, const char* name, const char* layoutName) {
        auto* frame = named(new QFrame(parent), name);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setMaximumWidth(300);
        auto* box = new QHBoxLayout(frame);
        box->setObjectName(QString::fromLatin1(layoutName));
        box->setContentsMargins(2, 2, 2, 2);
        return std::make_pair(frame, box);
    };
    QLabel* displayLabel = label(pipe, "label_Display", "Display", 90);
    displayLabel->setMaximumWidth(171);
    auto [displayFrame, displayBox] = radioFrame(pipe, "frame_TrackingDisplay", "horizontalLayout_21");
    auto* sonarImage = named(new QRadioButton(tr("Sonar Image"), displayFrame), "radioButton_sonarImage");
    // Gives the display group a defined choice from the start; checking the other button clears
    // this one.
    sonarImage->setChecked(true);
    displayBox->addWidget(sonarImage);
    displayBox->addWidget(
        named(new QRadioButton(tr("Stinger Pipe Detection Graphic"), displayFrame), "radioButton_pipeDetection"));
    pipeForm->setWidget(2, QFormLayout::LabelRole, displayLabel);
    pipeForm->setWidget(2, QFormLayout::FieldRole, displayFrame);
    pipeForm->setWidget(3, QFormLayout::LabelRole, label(pipe, "label_pipeDetectionColour", "Targets Colour", 90));
    pipeForm->setWidget(3, QFormLayout::FieldRole, colourButton(pipe, "widget_PipeDetectionColour"));
    auto* histogram = named(new QSpinBox(pipe), "spinBox_histogramSize");
    // The upper limit is the five minutes named in the tool tip: 300 s is 5 x 60 s. If one
    // changes, the other must follow. The limits have to come before the value, though the default
    // of 30 would also fit the standard range.
    histogram->setRange(1, 300);
    histogram->setValue(30);
    histogram->setSuffix(tr("s"));
    histogram->setToolTip(paragraphs({tr("Track history of clearance data (max 5min)")}));
    histogram->setMaximumWidth(100);
    pipeForm->setWidget(4, QFormLayout::LabelRole, label(pipe, "label_Histogram", "Histogram Time"));
    pipeForm->setWidget(4, QFormLayout::FieldRole, histogram);
    auto [timeFrame, timeBox] = radioFrame(pipe, "frame_Time", "horizontalLayout_20");
    // Neither of the two time buttons is checked here, so the group has no choice until other code
    // sets one or the user clicks.
    timeBox->addWidget(named(new QRadioButton(tr("Local"), timeFrame), "radioButton_LocalTime"));
    timeBox->addWidget(named(new QRadioButton(tr("UTC"), timeFrame), "radioButton_UTC"));
    pipeForm->setWidget(5, QFormLayout::LabelRole, label(pipe, "label_Time", "Time"));
    pipeForm->setWidget(5, QFormLayout::FieldRole, timeFrame);

    // Built without group() because that helper requires a title and this box has none.
    auto* algo = named(new QGroupBox(pipe), "groupBox_algo_detect");
    algo->setFlat(false);
    auto* algoGrid = new QGridLayout(algo);
    algoGrid->setObjectName(QStringLiteral("gridLayout_12"));
    algoGrid->setVerticalSpacing(4);
    algoGrid->setContentsMargins(9, 4, 9, 4);
    algoGrid->addWidget(label(algo, "label_algo_detect", "Detection Method"), 0, 1);
    // A separate frame again, so that the three detection methods exclude one another and leave
    // the display and time choices alone. It is built by hand because it needs a minimum size,
    // where radioFrame() sets a maximum width.
    auto* methodFrame = named(new QFrame(algo), "frame_algo_detect");
    methodFrame->setFrameShape(QFrame::NoFrame);
    methodFrame->setMinimumSize(280, 18);
    auto* methodBox = new QHBoxLayout(methodFrame);
    methodBox->setObjectName(QStringLiteral("horizontalLayout_33"));
    methodBox->setContentsMargins(2, 2, 2, 2);
    auto* automatic = named(new QRadioButton(tr("Auto"), methodFrame), "radioButton_auto");
    automatic->setChecked(true);
    methodBox->addWidget(automatic);
    methodBox->addWidget(named(new QRadioButton(tr("Contrast"), methodFrame), "radioButton_contrast"));
    methodBox->addWidget(named(new QRadioButton(tr("Match Filtering"), methodFrame), "radioButton_match"));
    algoGrid->addWidget(methodFrame, 0, 3);
    algoGrid->addWidget(label(algo, "label_diameter", "Diameter"), 1, 1);
    auto* diameter = named(new QSpinBox(algo), "spinBox_pipeDetectionDiameter");
    // Whole centimetres from 10 to 4000, so 0.1 m to 40 m, starting at half a metre. Code that
    // needs metres has to divide by 100.
    diameter->setRange(10, 4000);
    diameter->setValue(50);
    diameter->setSuffix(tr("cm"));
    diameter->setDisplayIntegerBase(10);
    diameter->setMinimumWidth(80);
    diameter->setMaximumWidth(100);
    algoGrid->addWidget(diameter, 1, 3);
    QToolButton* diameterTip = infoButton(
        algo, "toolButton_diameter",
        tr("Set the diameter of the pipe to improve pipe detection with match filtering method."),
        QStringLiteral("..."));
    // Must follow infoButton(), which switches auto-raise on. Turning it off draws the button with
    // its normal frame even when the mouse is elsewhere; the sensitivity tip is treated the same
    // way.
    diameterTip->setAutoRaise(false);
    algoGrid->addWidget(diameterTip, 1, 4);
    algoGrid->addWidget(label(algo, "label_pipeDetectionSensitivity", "Sensitivity"), 2, 1);
    auto* pipeSensitivity = named(new QSpinBox(algo), "spinBox_pipeDetectionSensitivity");
    pipeSensitivity->setRange(0, 100);
    pipeSensitivity->setValue(50);
    pipeSensitivity->setSuffix(tr("%"));
    pipeSensitivity->setMaximumWidth(100);
    algoGrid->addWidget(pipeSensitivity, 2, 3);
    QToolButton* sensitivityTip = infoButton(algo, "toolButton_sensitivity",
                                             tr("Sensitivity can help to improve detection"), QStringLiteral("..."));
    sensitivityTip->setAutoRaise(false);
    algoGrid->addWidget(sensitivityTip, 2, 4);
    // The detection group spans both form columns because it has its own grid of labels and
    // fields.
    pipeForm->setWidget(6, QFormLayout::SpanningRole, algo);

    QGroupBox* gate = group(pipe, "groupBox_gateSetup", "Apply Gate Setup");
    // A checkable QGroupBox disables its children while it is unchecked. Starting checked
    // therefore leaves the inside-gate option and the area tool usable, and clearing the title's
    // tick turns both off together.
    gate->setCheckable(true);
    gate->setChecked(true);
    auto* gateBox = new QVBoxLayout(gate);
    gateBox->setObjectName(QStringLiteral("verticalLayout_10"));
    gateBox->setSpacing(3);
    formMargins(gateBox, 6, 3);
    gateBox->addWidget(check(gate, "checkBox_trackInsideGate", "Only Track Inside Gate"));
    // Kept in a member, unlike the check box above it, which is left to its object name.
    widget_AreaDefinitionWidget = named(new AreaDefinitionToolWidget(gate), "widget_AreaDefinitionWidget");
    gateBox->addWidget(widget_AreaDefinitionWidget);
    pipeForm->setWidget(8, QFormLayout::SpanningRole, gate);
    stackedWidget_TargetTracking->addWidget(pipe);

    // Korrant
    QWidget* korrant = named(new QWidget(), "korrantPage");
    auto* korrantBox = new QVBoxLayout(korrant);
    korrantBox->setObjectName(QStringLiteral("verticalLayout_16"));
    korrantBox->setSpacing(2);
    formMargins(korrantBox, 2, 1);
    // The limits are millimetres shown in metres or feet: the boxes must hold
    // the tracker's defaults (120 m range is about 394 ft).
    const auto lengthBox = [](QWidget* parent, const char* name) {
        // Without the range below, QDoubleSpinBox would stop at 99.99 and cut a 120 m range. The
        // boxes start at 0 and get no unit suffix here, as the unit can be metres or feet. Each
        // box bounds only its own value: a minimum is not compared with its maximum.
        auto* box = named(new QDoubleSpinBox(parent), name);
        box->setRange(0.0, lumora_panel::kKorrantLengthBoxMaximum);
        return box;
    };

    QGroupBox* movement = group(korrant, "groupBox_mvt_detection", "Movement Detection");
    auto* movementBox = new QVBoxLayout(movement);
    movementBox->setObjectName(QStringLiteral("verticalLayout_17"));
    movementBox->setSpacing(3);
    formMargins(movementBox, 3, 3);
    QHBoxLayout* rangeBox = nullptr;
    QWidget* range = container(movement, "widget_range", "horizontalLayout_41", &rangeBox);
    rangeBox->addWidget(label(range, "label_min_range", "Min Range"));
    doubleSpinBox_minRange = lengthBox(range, "doubleSpinBox_minRange");
    rangeBox->addWidget(doubleSpinBox_minRange);
    rangeBox->addWidget(label(range, "label_max_range", "Max Range"));
    doubleSpinBox_maxRange = lengthBox(range, "doubleSpinBox_maxRange");
    rangeBox->addWidget(doubleSpinBox_maxRange);
    movementBox->addWidget(range);
    QHBoxLayout* unused = nullptr;
    // This container stays empty; its box goes to a pointer that is needed only because the
    // builder writes through it.
    movementBox->addWidget(container(movement, "widget_action", "horizontalLayout_401", &unused));
    korrantBox->addWidget(movement);

    QGroupBox* tidal = group(korrant, "groupBox_TidalFlow", "Use Tidal Direction to ID up/downstream:");
    auto* tidalBox = new QHBoxLayout(tidal);
    tidalBox->setObjectName(QStringLiteral("horizontalLayout_391"));
    formMargins(tidalBox, 3, 3);
    // The range is signed so a flow can point either way along each axis; a new box starts at 0
    // and would turn -1.5 into 0. Zero in both boxes means no flow is given.
    const auto flowBox = [&](const char* name) {
        auto* box = named(new QDoubleSpinBox(tidal), name);
        box->setRange(-2.0, 2.0);
        box->setValue(0.0);
        return box;
    };
    tidalBox->addWidget(label(tidal, "label_TidalFlowX", "Tidal Flow X:"));
    doubleSpinBox_TidalFlowX = flowBox("doubleSpinBox_TidalFlowX");
    tidalBox->addWidget(doubleSpinBox_TidalFlowX);
    tidalBox->addWidget(label(tidal, "label_TidalFlowY", "Tidal Flow Y:"));
    doubleSpinBox_TidalFlowY = flowBox("doubleSpinBox_TidalFlowY");
    tidalBox->addWidget(doubleSpinBox_TidalFlowY);
    korrantBox->addWidget(tidal);

    QGroupBox* targets = group(korrant, "groupBox_tgt_data", "Target Data");
    targets->setCheckable(false);
    auto* targetsBox = new QVBoxLayout(targets);
    targetsBox->setObjectName(QStringLiteral("verticalLayout_8"));
    targetsBox->setSpacing(3);
    formMargins(targetsBox, 3, 3);
    QHBoxLayout* displayTargetsBox = nullptr;
    QWidget* displayTargets = container(targets, "widget_Display", "horizontalLayout_371", &displayTargetsBox);
    displayTargetsBox->addWidget(label(displayTargets, "label_displayTargets", "Display Targets"));
    displayTargetsBox->addWidget(combo(displayTargets, "comboBox_displayTargets",
                                       {"Bounding Box", "No Target Display", "Probable Only"}));
    targetsBox->addWidget(displayTargets);
    // The four size limits form two grid rows: the minimum pair in row 0 and the maximum pair in
    // row 1, with width left and height right. Column 3 holds nothing, so the height boxes sit in
    // column 4 in both rows.
    auto* size = named(new QWidget(targets), "widget_TargetSize");
    auto* sizeGrid = new QGridLayout(size);
    sizeGrid->setObjectName(QStringLiteral("gridLayout_15"));
    sizeGrid->setContentsMargins(0, 0, 0, 0);
    sizeGrid->addWidget(label(size, "label_minTargetWidth", "Min Target Width"), 0, 0);
    doubleSpinBox_minTargetWidth = lengthBox(size, "doubleSpinBox_minTargetWidth");
    sizeGrid->addWidget(doubleSpinBox_minTargetWidth, 0, 1);
    sizeGrid->addWidget(label(size, "label_minTargetHeight", "Min Target Height"), 0, 2);
    doubleSpinBox_minTargetHeight = lengthBox(size, "doubleSpinBox_minTargetHeight");
    sizeGrid->addWidget(doubleSpinBox_minTargetHeight, 0, 4);
    sizeGrid->addWidget(label(size, "label_maxTargetWidth", "Max Target Width"), 1, 0);
    doubleSpinBox_maxTargetWidth = lengthBox(size, "doubleSpinBox_maxTargetWidth");
    sizeGrid->addWidget(doubleSpinBox_maxTargetWidth, 1, 1);
    sizeGrid->addWidget(label(size, "label_maxTargetHeight", "Max Target Height"), 1, 2);
    doubleSpinBox_maxTargetHeight = lengthBox(size, "doubleSpinBox_maxTargetHeight");
    sizeGrid->addWidget(doubleSpinBox_maxTargetHeight, 1, 4);
    targetsBox->addWidget(size);

    QGroupBox* detected = group(targets, "groupBox_detected", "Detected Targets");
    auto* detectedGrid = new QGridLayout(detected);
    detectedGrid->setObjectName(QStringLiteral("gridLayout_141"));
    detectedGrid->setHorizontalSpacing(5);
    detectedGrid->setVerticalSpacing(3);
    detectedGrid->setContentsMargins(3, 3, 3, 3);
    // One entry describes three neighbouring cells, beginning at its column: label, colour button
    // and count. The strings are literals, so the pointers stay valid; the text is translated when
    // label() is called.
    struct TargetClass {
        int row, column;
        const char *labelName, *text, *colourName, *countName;
    };
    // Start columns are 0 and 3 because each class is three cells wide. Small, at row 1 and column
    // 3, gets its label in column 3, its colour in 4 and its count in 5. A third class in a row
    // would have to start at column 6. Row 0 is not used.
    const TargetClass classes[] = {
        {1, 0, "label_Probable", "Probable", "widget_ColourProbable", "lineEdit_Probable"},
        {1, 3, "label_Small", "Small", "widget_ColourSmall", "lineEdit_Small"},
        {2, 0, "label_Potential", "Potential", "widget_ColourPotential", "lineEdit_Potential"},
        {2, 3, "label_Large", "Large", "widget_ColourLarge", "lineEdit_Large"},
        {3, 0, "label_Possible", "Possible", "widget_ColourPossible", "lineEdit_Possible"},
        {3, 3, "label_Tidal", "Tidal/Drift", "widget_ColourTidal", "lineEdit_Tidal"},
    };
    for (const TargetClass& c : classes) {
        detectedGrid->addWidget(label(detected, c.labelName, c.text), c.row, c.column);
        auto* colour = named(new widgets::ColourButton(detected), c.colourName);
        colour->setMinimumWidth(20);
        detectedGrid->addWidget(colour, c.row, c.column + 1);
        auto* count = named(new QLineEdit(detected), c.countName);
        // Read-only but still enabled, so the user can select and copy a count; readOnlyField()
        // would grey it out.
        count->setReadOnly(true);
        detectedGrid->addWidget(count, c.row, c.column + 2);
    }
    targetsBox->addWidget(detected);

    QGroupBox* frames = group(targets, "groupBox_frameTarget", "Valid Target Defined By:");
    auto* framesBox = new QHBoxLayout(frames);
    framesBox->setObjectName(QStringLiteral("horizontalLayout_381"));
    framesBox->setContentsMargins(3, 3, 3, 3);
    framesBox->addWidget(label(frames, "label_frameTarget", "Minimum # Frames for Valid Target ID"));
    spinBox_frameTarget = named(new QSpinBox(frames), "spinBox_frameTarget");
    // Zero is a permitted value and also the starting one, as no value is set here.
    spinBox_frameTarget->setRange(0, 99);
    framesBox->addWidget(spinBox_frameTarget);
    targetsBox->addWidget(frames);
    korrantBox->addWidget(targets);

    QGroupBox* proximity = group(korrant, "groupBox_proximity_alert", "Proximity Alert");
    auto* proximityGrid = new QGridLayout(proximity);
    proximityGrid->setObjectName(QStringLiteral("gridLayout_11"));
    proximityGrid->setVerticalSpacing(3);
    proximityGrid->setContentsMargins(3, 3, 3, 3);
    proximityGrid->addWidget(label(proximity, "label_alert", "Proximity Alert Distance"), 0, 0);
    doubleSpinBox_alert = lengthBox(proximity, "doubleSpinBox_alert");
    proximityGrid->addWidget(doubleSpinBox_alert, 0, 1);
    korrantBox->addWidget(proximity);

    auto* csvReset = named(new QWidget(korrant), "widget_csv_reset");
    auto* csvGrid = new QGridLayout(csvReset);
    csvGrid->setObjectName(QStringLiteral("gridLayout_6"));
    // Only top and bottom are reduced to 1; the sides keep the layout's own margins.
    formMargins(csvGrid, 1, 1);
    csvGrid->addWidget(check(csvReset, "checkBox_CSV", "Write to CSV files (Probable Only)"), 0, 0);
    csvGrid->addWidget(named(new QPushButton(tr("Reset to Defaults"), csvReset), "pushButton_Reset"), 0, 1);
    korrantBox->addWidget(csvReset);
    stackedWidget_TargetTracking->addWidget(korrant);
    // Opens the Korrant page. This must come after the third addWidget(): index 2 does not exist
    // before that, and the stack ignores an index without a page. Adding a page in front would
    // make 2 open a different one.
    stackedWidget_TargetTracking->setCurrentIndex(2);
    pageBox->addWidget(stackedWidget_TargetTracking);
    pageBox->addStretch();
}

} // namespace gui
