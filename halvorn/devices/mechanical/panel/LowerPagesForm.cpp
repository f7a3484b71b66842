/*
 * Builds four pages of widgets in code and fills in their visible texts in a separate step. The
 * build functions create controls with object names but no wording, and leave empty items in combo
 * boxes and tables as places for text. retranslateLowerPages then finds the controls by those
 * names and writes the translated texts. It therefore has to run after all four pages are built
 * and sit below the panel it is given. The object names are the only link between the two steps,
 * so a name changed in one must be changed in the other.
 */
#include "devices/mechanical/panel/LowerPagesForm.h"

#include "framework/alerts/DeviceAlertsWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>

namespace devset {

namespace {

// The parent owns the new widget. The object name is what findChild looks for later, and findChild
// returns one match, so a name must not be used twice under the same panel.
template <typename T>
T* make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The three empty entries are places for the texts set later. Setting an item's text does not add
// an item, so the number here has to match the lists in retranslateLowerPages.
QComboBox* levels(QWidget* parent, const char* name)
{
    auto* c = make<QComboBox>(parent, name);
    for (int i = 0; i < 3; ++i)
        c->addItem(QString());
    return c;
}

// Both scroll bars are off, so content that does not fit could not be reached; the table instead
// takes its size from its two rows and its columns. Cells without an item return null from item(),
// so a caller adds items for the cells it wants to write to.
QTableWidget* calibrationTable(QWidget* parent, const char* name, int columns, bool verticalHeader)
{
    auto* t = make<QTableWidget>(parent, name);
    t->setRowCount(2);
    t->setColumnCount(columns);
    t->horizontalHeader()->setMinimumSectionSize(31);
    t->horizontalHeader()->setDefaultSectionSize(130);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setVisible(verticalHeader);
    t->verticalHeader()->setMinimumSectionSize(22);
    t->verticalHeader()->setDefaultSectionSize(24);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    t->setItem(0, 1, new QTableWidgetItem);
    return t;
}

// A box for a short number: at 34 by 20 pixels there is no room for scroll bars, so both are
// switched off.
QPlainTextEdit* dynamicValue(QWidget* parent, const char* name)
{
    auto* e = make<QPlainTextEdit>(parent, name);
    e->setReadOnly(true);
    e->setMaximumSize(34, 20);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return e;
}

} // namespace

void buildDisplayPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* display = make<QGroupBox>(page, "groupBox_Display");
    auto* df = new QFormLayout(display);
    auto* options = make<QWidget>(display, "widget_CheckOptions");
    auto* row = new QHBoxLayout(options);
    row->setContentsMargins(0, 0, 0, 0);
    for (const char* name : {"checkBox_DrawLabels", "checkBox_DrawGrid", "checkBox_DrawSweep"})
        row->addWidget(make<QCheckBox>(options, name));
    // The three check boxes share one row across both form columns, and smoothing follows in the
    // row below.
    df->setWidget(1, QFormLayout::SpanningRole, options);
    df->setWidget(2, QFormLayout::LabelRole, make<QCheckBox>(display, "checkBox_DrawSmooth"));
    v->addWidget(display);

    auto* dynamic = make<QGroupBox>(page, "groupBox_DynamicRange");
    // While a checkable group box is unchecked, Qt disables the controls inside it, so this one
    // check mark governs the whole group.
    dynamic->setCheckable(true);
    auto* dyn = new QFormLayout(dynamic);
    // This fills row 0 explicitly; the addRow calls that follow append below it, as rows 1 and 2.
    dyn->setWidget(0, QFormLayout::LabelRole, make<QCheckBox>(dynamic, "checkBox_AutoDynamicRange"));
    auto* contrast = make<QLabel>(dynamic, "label_Contrast");
    contrast->setMinimumWidth(80);
    dyn->addRow(contrast, levels(dynamic, "comboBox_DynamicRangeContrast"));
    dyn->addRow(make<QLabel>(dynamic, "label_Sensitivity"), levels(dynamic, "comboBox_DynamicRangeSensitivity"));
    v->addWidget(dynamic);

    auto* chart = make<QGroupBox>(page, "groupBox_ChartImage");
    auto* ch = new QHBoxLayout(chart);
    ch->setContentsMargins(9, 9, 9, 6);
    auto* inner = new QHBoxLayout;
    auto* label = make<QLabel>(chart, "label_Transparency");
    label->setMinimumWidth(80);
    inner->addWidget(label);
    auto* transparency = make<QDoubleSpinBox>(chart, "doubleSpinBox_Transparency");
    // Two decimals are needed for the step of 0.01 to show; with one decimal a single step would
    // be rounded away.
    transparency->setDecimals(2);
    transparency->setRange(0.0, 1.0);
    transparency->setSingleStep(0.01);
    inner->addWidget(transparency);
    ch->addLayout(inner);
    ch->addStretch();
    v->addWidget(chart);
    // The stretch takes the spare height, so the groups stay together at the top of the page.
    v->addStretch();
}

// Row 0 holds the sensor choice and the serial number with expanding spacers around them; the
// calibration group lies below in columns 1 to 7. The last spacer takes the remaining height.
void buildAttitudePage(QWidget* page)
{
    auto* g = new QGridLayout(page);
    g->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    auto* select = make<QComboBox>(page, "comboBox_AttCalSelect");
    // One entry for each of the four sensor names that retranslateLowerPages writes.
    for (int i = 0; i < 4; ++i)
        select->addItem(QString());
    select->setMinimumWidth(120);
    select->setMaximumWidth(140);
    g->addWidget(select, 0, 1, 1, 2);
    g->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    auto* serialLabel = make<QLabel>(page, "label_SerialNoAtt");
    serialLabel->setEnabled(false);
    serialLabel->setMinimumWidth(50);
    serialLabel->setMaximumWidth(60);
    g->addWidget(serialLabel, 0, 5);
    auto* serial = make<QLineEdit>(page, "lineEdit_SerialNoAtt");
    serial->setEnabled(false);
    // Read-only as well as disabled, so enabling the field would still not let the user type in
    // it.
    serial->setReadOnly(true);
    serial->setMinimumWidth(100);
    serial->setMaximumWidth(120);
    g->addWidget(serial, 0, 6);
    g->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 7);
    auto* group = make<QGroupBox>(page, "groupBox_Calibration_2");
    group->setMinimumHeight(100);
    auto* gv = new QVBoxLayout(group);
    // The vertical header is hidden because column 0 carries the row names, "Min" and "Max".
    auto* table = calibrationTable(group, "tableWidget_CalibrationAtt", 4, false);
    // These two items must exist before retranslateLowerPages runs, since it writes to them
    // without checking for null.
    table->setItem(0, 0, new QTableWidgetItem);
    table->setItem(1, 0, new QTableWidgetItem);
    // Header items are created empty for the same reason: columns 0 to 2 get their titles later
    // through horizontalHeaderItem, which returns null where no item was set.
    for (int c = 0; c < 3; ++c)
        table->setHorizontalHeaderItem(c, new QTableWidgetItem);
    gv->addWidget(table);
    g->addWidget(group, 1, 1, 1, 7);
    g->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
}

void buildDiagnosticsPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* input = make<QGroupBox>(page, "groupBox_DiagInput");
    input->setMinimumHeight(100);
    auto* iv = new QVBoxLayout(input);
    auto* raw = make<QPlainTextEdit>(input, "plainTextEdit_RawData");
    raw->setReadOnly(true);
    // Once 20 blocks are held, each further one pushes out the oldest, so a steady stream of input
    // cannot make the text grow without end.
    raw->setMaximumBlockCount(20);
    // Without wrapping, one block stays one line, however long it is.
    raw->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Not even selection is possible, so the user cannot move a cursor or mark text while new data
    // arrives.
    raw->setTextInteractionFlags(Qt::NoTextInteraction);
    raw->setCenterOnScroll(false);
    raw->setMinimumWidth(686);
    iv->addWidget(raw);
    auto* buttons = new QHBoxLayout;
    auto* pause = make<QCheckBox>(input, "pauseDisplayCheckBox");
    // Right-to-left layout puts the check mark to the right of its text.
    pause->setLayoutDirection(Qt::RightToLeft);
    buttons->addWidget(pause);
    auto* clear = make<QPushButton>(input, "clearButton");
    clear->setMaximumWidth(80);
    buttons->addWidget(clear);
    iv->addLayout(buttons);
    v->addWidget(input);
    auto* alertsGroup = make<QGroupBox>(page, "groupBox_Alerts");
    alertsGroup->setMinimumHeight(200);
    auto* av = new QVBoxLayout(alertsGroup);
    av->setContentsMargins(4, 4, 4, 4);
    // The alerts widget gets no text from retranslateLowerPages; its object name is set so that it
    // can be found like the others.
    auto* alerts = new gui::DeviceAlertsWidget(alertsGroup);
    alerts->setObjectName(QStringLiteral("widget_DeviceAlerts"));
    av->addWidget(alerts);
    v->addWidget(alertsGroup);
    v->addStretch();
}

void buildEngineeringPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* settings = make<QGroupBox>(page, "groupBox_SonarSettings_2");
    settings->setMinimumHeight(50);
    settings->setAlignment(Qt::AlignLeft);
    auto* sf = new QFormLayout(settings);
    sf->setVerticalSpacing(6);
    // The two check boxes fill the label and field columns of a single form row.
    sf->addRow(make<QCheckBox>(settings, "checkBox_NoSense"), make<QCheckBox>(settings, "checkBox_TransmitOff"));
    v->addWidget(settings);
    auto* dynamic = make<QGroupBox>(page, "groupBox_DynamicRange_2");
    dynamic->setMinimumHeight(40);
    dynamic->setMaximumHeight(60);
    auto* dh = new QHBoxLayout(dynamic);
    // The first pair spells out its type so that the compiler can deduce the list's element type;
    // the second then needs braces only.
    for (const auto& [label, value] : {std::pair<const char*, const char*>{"label_36", "plainTextEdit_MinDynRange"},
                                       {"label_37", "plainTextEdit_MaxDynRange"}}) {
        auto* l = make<QLabel>(dynamic, label);
        l->setMaximumHeight(24);
        dh->addWidget(l);
        dh->addWidget(dynamicValue(dynamic, value));
    }
    dh->addStretch();
    v->addWidget(dynamic);
    auto* calibration = make<QGroupBox>(page, "groupBox_Calibration");
    calibration->setMinimumHeight(100);
    auto* cv = new QVBoxLayout(calibration);
    cv->setContentsMargins(9, 6, 9, 9);
    // Here the vertical header is visible and has no items of its own, so Qt numbers the rows 1
    // and 2.
    auto* table = calibrationTable(calibration, "tableWidget_Calibration", 3, true);
    for (int c = 0; c < 3; ++c)
        table->setHorizontalHeaderItem(c, new QTableWidgetItem);
    cv->addWidget(table);
    v->addWidget(calibration);
    v->addStretch();
}

// May be called again after a change of language: it replaces texts in place and adds no widgets
// or items. The panel must already contain all four pages, because several lookups below use their
// result unchecked.
void retranslateLowerPages(QWidget* panel)
{
    const char* texts[][2] = {{"groupBox_Display", "Display Options"},
                              {"checkBox_DrawLabels", "Draw Labels"},
                              {"checkBox_DrawGrid", "Draw Grid"},
                              {"checkBox_DrawSweep", "Draw Sweep"},
                              {"checkBox_DrawSmooth", "Smoothing"},
                              {"groupBox_DynamicRange", " Dynamic Range"},
                              {"checkBox_AutoDynamicRange", "Auto"},
                              {"label_Contrast", "Contrast"},
                              {"label_Sensitivity", "Sensitivity"},
                              {"groupBox_ChartImage", "Chart Sonar Image"},
                              {"label_Transparency", "Transparency"},
                              {"label_SerialNoAtt", "Serial No."},
                              {"groupBox_Calibration_2", "Calibration Data"},
                              {"groupBox_DiagInput", "Input Data"},
                              {"pauseDisplayCheckBox", "Pause"},
                              {"clearButton", "Clear"},
                              {"groupBox_Alerts", "Alerts"},
                              {"groupBox_SonarSettings_2", "Sonar Settings"},
                              {"checkBox_NoSense", "No Sense"},
                              {"checkBox_TransmitOff", "Transmit Off"},
                              {"groupBox_DynamicRange_2", "Auto Dynamic Range Values (/255)"},
                              {"label_36", "Min"},
                              {"label_37", "Max"},
                              {"groupBox_Calibration", "Calibration Data"}};
    // The kind of widget decides which setter is used; QAbstractButton covers both check boxes and
    // push buttons. A name that is not found gives null, fails all three casts and is passed over.
    for (const auto& t : texts) {
        QWidget* w = panel->findChild<QWidget*>(QString::fromLatin1(t[0]));
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(QObject::tr(t[1]));
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(QObject::tr(t[1]));
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(QObject::tr(t[1]));
    }
    panel->findChild<QCheckBox*>(QStringLiteral("checkBox_DrawSmooth"))
        ->setToolTip(QObject::tr("Applies smoothing to the sonar image."));
    panel->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_Transparency"))
        ->setToolTip(QObject::tr("<html><head/><body><p>Sets the transparency level of the selected chart.</p></body></html>"));
    // Entries are overwritten by position rather than cleared and added again, so the user's
    // current choice survives. The order of the values is therefore the order of the indexes:
    // "Medium" is index 1.
    const auto items = [panel](const char* name, std::initializer_list<const char*> values) {
        auto* combo = panel->findChild<QComboBox*>(QString::fromLatin1(name));
        int i = 0;
        for (const char* v : values)
            combo->setItemText(i++, QObject::tr(v));
    };
    items("comboBox_DynamicRangeContrast", {"Low", "Medium", "High"});
    items("comboBox_DynamicRangeSensitivity", {"Low", "Medium", "High"});
    items("comboBox_AttCalSelect", {"Gravity Sensors", "Mag Sensors", "Pressure Sensor", "Temp. Sensor"});
    auto* attitude = panel->findChild<QTableWidget*>(QStringLiteral("tableWidget_CalibrationAtt"));
    const char* attitudeHeaders[] = {"1", "2", "3"};
    for (int c = 0; c < 3; ++c)
        attitude->horizontalHeaderItem(c)->setText(QObject::tr(attitudeHeaders[c]));
    // Relies on the two items buildAttitudePage put into column 0.
    attitude->item(0, 0)->setText(QObject::tr("Min"));
    attitude->item(1, 0)->setText(QObject::tr("Max"));
    auto* adc = panel->findChild<QTableWidget*>(QStringLiteral("tableWidget_Calibration"));
    const char* adcHeaders[] = {"Adc Channel", "Value", "Quality"};
    for (int c = 0; c < 3; ++c)
        adc->horizontalHeaderItem(c)->setText(QObject::tr(adcHeaders[c]));
}

} // namespace devset
