/*
 * Builds the widget tree of the profiler's settings panel and stores the widgets that other code
 * needs in the form's member pointers. setupUi is the entry point: it makes a tab widget inside
 * the given panel, fills one page after another and adds the pages as tabs at the end. The digital
 * setup page goes through setupChannels, which calls setupComBoard; the analog one goes through
 * setupAnalog, which calls setupTransmitReceive; setupEngineering fills the last tab. Small
 * helpers create a widget, give it an object name and set its limits. No signal is connected here,
 * just structure, ranges and starting states, and until setupUi has run the members point at
 * nothing usable.
 */
#include "devices/profiler/panel/ProfilerPanelForm.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "widgets/ColourButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QHeaderView>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace gui {

namespace {

// Creates a widget whose constructor takes just a parent, which then owns it. The object name
// matches the member's name in most calls, so QObject::findChild and style sheet selectors can
// reach the widget; renaming one would silently break such a lookup.
template <typename W>
W* named(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// For classes whose constructor takes text and then parent, such as QLabel, QCheckBox, QPushButton
// and QGroupBox. QToolButton has no such constructor, so its text is set separately after the
// other overload has made it.
template <typename W>
W* named(QWidget* parent, const char* name, const QString& text)
{
    auto* w = new W(text, parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The page starts without a parent. Ownership passes to the tab widget or stacked widget it is
// later added to, so a page that is made but not added would be owned by nobody and, as a QWidget,
// would be a window of its own if shown.
QWidget* page(const char* name)
{
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Passing the widget to the constructor installs the layout on it, so call this once per widget:
// Qt refuses a second layout on a widget that already has one. Widgets added to the form later
// become children of that widget, whatever parent they were created with.
QFormLayout* formOf(QWidget* w)
{
    auto* f = new QFormLayout(w);
    return f;
}

// The range has to be set before a caller sets a value, because a QSpinBox starts with the range 0
// to 99 and clamps to it. setRange also pulls the starting value 0 into the new range, so a box
// made with 15 to 17 shows 15 until it is told otherwise.
QSpinBox* spin(QWidget* parent, const char* name, int lo, int hi, bool arrows = true)
{
    auto* s = named<QSpinBox>(parent, name);
    s->setRange(lo, hi);
    if (!arrows)
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return s;
}

QDoubleSpinBox* dspin(QWidget* parent, const char* name, double lo, double hi, double step, int decimals)
{
    auto* s = named<QDoubleSpinBox>(parent, name);
    // Decimals go first because QDoubleSpinBox rounds its limits to the current number of
    // decimals. With the default of two, a limit or value needing a third decimal would be rounded
    // before the wider precision took effect.
    s->setDecimals(decimals);
    s->setRange(lo, hi);
    s->setSingleStep(step);
    return s;
}

// With entries, the first one becomes current, index 0. With the default empty list the box stays
// at index -1 with no text until something fills it.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items = {})
{
    auto* c = named<QComboBox>(parent, name);
    c->addItems(items);
    return c;
}

} // namespace

// Fills the digital head's setup. Two layouts are passed because the channel buttons belong on the
// page itself while the rest goes into the frame: pageForm is the tab's own layout, outer is the
// layout inside the frame. Widgets created here with tab as parent move to the frame when outer
// takes them. The caller adds the frame to the page after this returns, so the channel buttons end
// up above it.
void ProfilerPanelForm::setupChannels(QWidget* tab, QFormLayout* pageForm, QFormLayout* outer)
{
    auto* channels = new QHBoxLayout;
    // Radio buttons with the same parent exclude one another, so these two need no button group.
    // They stay children of the tab, outside the frame, and so remain usable while the frame is
    // disabled.
    radioButton_ch1 = named<QRadioButton>(tab, "radioButton_ch1", QObject::tr("Channel 1"));
    radioButton_ch1->setChecked(true);
    radioButton_ch2 = named<QRadioButton>(tab, "radioButton_ch2", QObject::tr("Channel 2"));
    channels->addWidget(radioButton_ch1);
    channels->addWidget(radioButton_ch2);
    pageForm->addRow(channels);

    stackedWidget_SetupComType = named<QStackedWidget>(tab, "stackedWidget_SetupComType");
    // The stack has two views: the COM board's fields and the channel's settings. setupComBoard
    // fills the first; the second is built below, through chan and f.
    pageComV7 = page("pageComV7");
    setupComBoard(pageComV7);
    pageChannels = page("pageChannels");
    QWidget* const chan = pageChannels;
    auto* f = formOf(chan);
    f->setContentsMargins(0, 0, 0, 0);
    // The order fixes the indexes: 0 is the COM board, 1 the channel settings. Adding to the stack
    // also gives these parentless pages their owner.
    stackedWidget_SetupComType->addWidget(pageComV7);
    stackedWidget_SetupComType->addWidget(pageChannels);
    outer->addRow(stackedWidget_SetupComType);

    // Makes one labelled row and stores the box in the member passed as box; the reference to the
    // pointer is what lets the lambda assign it. The range is applied in spin before setValue,
    // since 10000 for the HF frequency would otherwise be cut to the default maximum of 99.
    // Read-only blocks typing and the arrows, while setValue from code still works.
    const auto spinRow = [&](QSpinBox*& box, const char* name, const QString& label, int lo, int hi, int step,
                             int value, bool readOnly) {
        box = spin(chan, name, lo, hi);
        box->setSingleStep(step);
        box->setValue(value);
        box->setReadOnly(readOnly);
        f->addRow(label, box);
    };
    // Transmitter
    spinRow(spinBox_HFFreq, "spinBox_HFFreq", QObject::tr("HF Frequency"), 1, 2000000, 1000, 10000, true);
    spinRow(spinBox_LFFreqStart, "spinBox_LFFreqStart", QObject::tr("LF Freq Start"), 1, 15, 1, 15, true);
    spinRow(spinBox_LFFreqEnd, "spinBox_LFFreqEnd", QObject::tr("LF Freq End"), 1, 15, 1, 15, true);
    // This row and the next are the spin boxes on this page that start editable; the others made
    // by spinRow pass true for readOnly.
    spinRow(spinBox_LFFreqInc, "spinBox_LFFreqInc", QObject::tr("LF Freq Inc"), 1, 15, 1, 15, false);
    spinRow(spinBox_LFFreqLen, "spinBox_LFFreqLen", QObject::tr("LF Freq Len"), 1, 255, 1, 255, false);
    // Receiver
    spinRow(spinBox_Threshold, "spinBox_Threshold", QObject::tr("Threshold"), 0, 100, 1, 80, true);
    spinRow(spinBox_RxDetWidth, "spinBox_RxDetWidth", QObject::tr("Rx Det Width"), 0, 60000, 1, 80, true);
    // The offset may be negative, hence a lower limit of its own; the default minimum of 0 would
    // turn a stored -200 into 0.
    spinRow(spinBox_RxDetOffset, "spinBox_RxDetOffset", QObject::tr("Rx Det Offset"), -1000, 1000, 1, 80, true);
    spinRow(spinBox_RSSIOffset, "spinBox_RSSIOffset", QObject::tr("RSSI Offset"), 0, 200, 1, 80, true);
    spinRow(spinBox_TVGSlope, "spinBox_TVGSlope", QObject::tr("TVG Slope"), 10, 300, 1, 80, true);
    // Receiver filter
    spinRow(spinBox_FiltStartFreq, "spinBox_FiltStartFreq", QObject::tr("Start Frequency"), 0, 3000000, 1000, 0, true);
    spinRow(spinBox_FiltEndFreq, "spinBox_FiltEndFreq", QObject::tr("End Frequency"), 0, 3000000, 1000, 10000, true);
    spinRow(spinBox_FiltLength, "spinBox_FiltLength", QObject::tr("Filter Length"), 10, 100000, 10, 10000, true);
    // Three decimals, so the starting value reads 1.000 and a step of 0.01 moves it to 0.990.
    doubleSpinBox_FiltAlphaShading = dspin(chan, "doubleSpinBox_FiltAlphaShading", 0.0, 1.0, 0.01, 3);
    doubleSpinBox_FiltAlphaShading->setValue(1.0);
    doubleSpinBox_FiltAlphaShading->setReadOnly(true);
    f->addRow(QObject::tr("Alpha Shading"), doubleSpinBox_FiltAlphaShading);
    // The tuples hold the addresses of the members, because the pointers themselves are not set
    // yet and a copy of them would be lost. Type deduction turns the names into const char*, so
    // the tuples share one type although the literals differ in length; the braced list would not
    // compile otherwise.
    for (auto [edit, name, label] : {std::tuple{&lineEdit_SampleRate, "lineEdit_SampleRate", QObject::tr("Sample Rate")},
                                     std::tuple{&lineEdit_MACTaps, "lineEdit_MACTaps", QObject::tr("MAC Taps")},
                                     std::tuple{&lineEdit_MACTime, "lineEdit_MACTime", QObject::tr("MAC Time")},
                                     std::tuple{&lineEdit_MACBlocks, "lineEdit_MACBlocks", QObject::tr("MAC Blocks")}}) {
        *edit = named<QLineEdit>(chan, name);
        (*edit)->setReadOnly(true);
        (*edit)->setEnabled(false);
        f->addRow(label, *edit);
    }
    // Gain
    comboBox_ADCGain = combo(chan, "comboBox_ADCGain", {"0", "2.9", "5.8", "11.8", "14.8", "17.5", "19.5"});
    comboBox_ADCGain->setEnabled(false);
    f->addRow(QObject::tr("ADC Gain"), comboBox_ADCGain);
    // A stack shows the first page added to it, which here is the COM board, so the channel view
    // has to be chosen explicitly. The call must come after addWidget, as a stack can't switch to
    // a page it doesn't hold.
    stackedWidget_SetupComType->setCurrentWidget(pageChannels);

    // Controls, below both views
    checkBox_DualFilter = named<QCheckBox>(tab, "checkBox_DualFilter", QObject::tr("Dual Filter"));
    checkBox_DualFilter->setEnabled(false);
    checkBox_HalfDuplex = named<QCheckBox>(tab, "checkBox_HalfDuplex", QObject::tr("Half Duplex"));
    checkBox_DisableAutoComms = named<QCheckBox>(tab, "checkBox_DisableAutoComms", QObject::tr("Disable AutoComms"));
    checkBox_DisableAutoComms->setEnabled(false);
    checkBox_HasAttitude = named<QCheckBox>(tab, "checkBox_HasAttitude", QObject::tr("Has Attitude"));
    checkBox_HasAttitude->setEnabled(false);
    checkBox_HasCOMV6 = named<QCheckBox>(tab, "checkBox_HasCOMV6", QObject::tr("Has COMV6/V7"));
    checkBox_HasCOMV6->setEnabled(false);
    // The braced list copies the pointers, so the boxes have to exist before this loop. The order
    // in the list is the order of the rows.
    for (QCheckBox* b : {checkBox_DualFilter, checkBox_HalfDuplex, checkBox_DisableAutoComms, checkBox_HasAttitude,
                         checkBox_HasCOMV6})
        outer->addRow(b);
    groupBox_Info = named<QGroupBox>(tab, "groupBox_Info", QObject::tr("FPGA"));
    auto* info = new QVBoxLayout(groupBox_Info);
    lineEdit_Fpga = named<QLineEdit>(groupBox_Info, "lineEdit_Fpga");
    lineEdit_Fpga->setReadOnly(true);
    lineEdit_Fpga->setEnabled(false);
    info->addWidget(lineEdit_Fpga);
    outer->addRow(groupBox_Info);
}

// Fills the COM board view with three groups: LAN, aux port mode and board IDs. It uses small
// QPlainTextEdit fields held to one line's height, and stores them in member arrays so that code
// can address them by index.
void ProfilerPanelForm::setupComBoard(QWidget* board)
{
    auto* v = new QVBoxLayout(board);
    v->setContentsMargins(0, 0, 0, 0);
    // The name is a QString here because several names are built with a number, as in
    // plainTextEdit_MAC3, so the const char* helper doesn't fit. The scroll bars are off since in
    // a field some 22 pixels high they would cover the text.
    const auto field = [](QWidget* parent, const QString& name, bool readOnly, int height) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setObjectName(name);
        edit->setReadOnly(readOnly);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit->setMaximumHeight(height);
        return edit;
    };
    // Lays out the fields of an address in one row with a dot between neighbours. make(i) creates
    // the field for position i and the result is stored in edits[i], so the array's size decides
    // how many there are. The first position gets no dot: four fields give three dots. The row has
    // no parent yet; the form layout takes it over in addRow.
    const auto dotted = [](QWidget* parent, auto& edits, const auto& make) {
        auto* row = new QHBoxLayout;
        row->setSpacing(1);
        for (std::size_t i = 0; i < edits.size(); ++i) {
            if (i)
                row->addWidget(new QLabel(QStringLiteral("."), parent));
            edits[i] = make(i);
            row->addWidget(edits[i]);
        }
        return row;
    };
    auto* lan = named<QGroupBox>(board, "groupBox_LAN", QObject::tr("LAN"));
    auto* lf = formOf(lan);
    plainTextEdit_LanMode = field(lan, QStringLiteral("plainTextEdit_LanMode"), true, 22);
    // A long mode text would otherwise wrap onto a second line, which the height limit of 22
    // hides.
    plainTextEdit_LanMode->setLineWrapMode(QPlainTextEdit::NoWrap);
    lf->addRow(QObject::tr("LAN Mode"), plainTextEdit_LanMode);
    // The address reads left to right as IP4 . IP3 . IP2 . IP1; only its octets are editable.
    std::array<QPlainTextEdit*, 4> ipLeftToRight{};
    lf->addRow(QObject::tr("IP Address"), dotted(lan, ipLeftToRight, [&](std::size_t i) {
                   // Position i from the left gets the number 4 - i: the leftmost field, i = 0, is
                   // named plainTextEdit_IP4 and the rightmost, i = 3, plainTextEdit_IP1.
                   return field(lan, QStringLiteral("plainTextEdit_IP%1").arg(4 - i), false, 24);
               }));
    // Turns the screen order back into the member's order, so that plainTextEdit_IP[n] is the
    // widget named plainTextEdit_IP followed by n + 1. The leftmost field, position 0, goes to
    // index 3 and bears the name plainTextEdit_IP4. Code that fills the address from left to right
    // must therefore run from index 3 down to 0.
    for (std::size_t i = 0; i < 4; ++i)
        plainTextEdit_IP[3 - i] = ipLeftToRight[i];
    // The MAC address needs no reversal: the leftmost field is index 0 and is named
    // plainTextEdit_MAC1. It is written straight into the member array, and the fields are
    // read-only.
    lf->addRow(QObject::tr("MAC Address"), dotted(lan, plainTextEdit_MAC, [&](std::size_t i) {
                   return field(lan, QStringLiteral("plainTextEdit_MAC%1").arg(i + 1), true, 24);
               }));
    v->addWidget(lan);
    auto* aux = named<QGroupBox>(board, "groupBox_AuxMode", QObject::tr("Aux Port Mode"));
    aux->setMinimumHeight(34);
    auto* ah = new QHBoxLayout(aux);
    // Both buttons have the group box as parent, which makes them exclusive with each other and
    // independent of the channel buttons. Neither is checked here, so the group shows no choice
    // until one is set.
    radioButton_AuxOn = named<QRadioButton>(aux, "radioButton_AuxOn", QObject::tr("On"));
    radioButton_AuxOff = named<QRadioButton>(aux, "radioButton_AuxOff", QObject::tr("Off"));
    ah->addWidget(radioButton_AuxOn);
    ah->addWidget(radioButton_AuxOff);
    ah->addStretch();
    v->addWidget(aux);
    auto* ids = named<QGroupBox>(board, "groupBox_BoardIDs", QObject::tr("Board IDs"));
    auto* idf = formOf(ids);
    // The labels go with plainTextEdit_brdType by index, and the loop below runs over that array's
    // size. The list must have at least as many entries as the array, or the loop would read past
    // its end. Index 0 is CPU, with the field named plainTextEdit_brdType1.
    const QString boards[] = {QObject::tr("CPU"), QObject::tr("PSU"), QObject::tr("COM"), QObject::tr("SOAP")};
    for (std::size_t i = 0; i < plainTextEdit_brdType.size(); ++i) {
        plainTextEdit_brdType[i] = field(ids, QStringLiteral("plainTextEdit_brdType%1").arg(i + 1), true, 22);
        idf->addRow(boards[i], plainTextEdit_brdType[i]);
    }
    v->addWidget(ids);
    v->addStretch();
}

// Fills the analog head's setup: flags first, then the motor pairs, the CF values, the voltage and
// board lists, and last the transmit and receive table. The rows go into the layout f of the tab.
// The suffix _2 on two of the boxes keeps them apart from the Has Motor box on the General page
// and the Half Duplex box of the digital setup.
void ProfilerPanelForm::setupAnalog(QWidget* tab, QFormLayout* f)
{
    checkBox_HasMotor_2 = named<QCheckBox>(tab, "checkBox_HasMotor_2", QObject::tr("Has Motor"));
    checkBox_HasMotor_2->setEnabled(false);
    f->addRow(checkBox_HasMotor_2);
    checkBox_HasAuxOrCompass = named<QCheckBox>(tab, "checkBox_HasAuxOrCompass", QObject::tr("Has Aux or Compass"));
    checkBox_HalfDuplex_2 = named<QCheckBox>(tab, "checkBox_HalfDuplex_2", QObject::tr("Half Duplex"));
    checkBox_AuxComm1Sec = named<QCheckBox>(tab, "checkBox_AuxComm1Sec", QObject::tr("Aux Comm 1 Sec Rate"));
    for (QCheckBox* b : {checkBox_HasAuxOrCompass, checkBox_HalfDuplex_2, checkBox_AuxComm1Sec})
        f->addRow(b);
    // Pan and tilt side by side, as the head's two motors.
    const auto motorRow = [&](QSpinBox*& pan, const char* panName, QSpinBox*& tilt, const char* tiltName,
                              const QString& label, int hi) {
        auto* row = new QHBoxLayout;
        pan = spin(tab, panName, 0, hi);
        tilt = spin(tab, tiltName, 0, hi);
        for (QSpinBox* box : {pan, tilt}) {
            box->setReadOnly(true);
            row->addWidget(box);
        }
        f->addRow(label, row);
    };
    motorRow(spinBox_SpRPan, "spinBox_SpRPan", spinBox_SpRTilt, "spinBox_SpRTilt", QObject::tr("Steps/Rev"), 9999);
    motorRow(spinBox_SpdPan, "spinBox_SpdPan", spinBox_SpdTilt, "spinBox_SpdTilt", QObject::tr("Speed"), 9999);
    motorRow(spinBox_LLPan, "spinBox_LLPan", spinBox_LLTilt, "spinBox_LLTilt", QObject::tr("LL"), 6400);
    motorRow(spinBox_RLPan, "spinBox_RLPan", spinBox_RLTilt, "spinBox_RLTilt", QObject::tr("RL"), 6400);
    motorRow(spinBox_GainPan, "spinBox_GainPan", spinBox_GainTilt, "spinBox_GainTilt", QObject::tr("Gain"), 100);
    // As in setupChannels, the members' addresses are listed because the boxes don't exist yet.
    // The three share the range 0 to 15 and are read-only.
    for (auto [box, name, label] : {std::tuple{&spinBox_CFStart, "spinBox_CFStart", QObject::tr("CF Start")},
                                    std::tuple{&spinBox_CFEnd, "spinBox_CFEnd", QObject::tr("CF End")},
                                    std::tuple{&spinBox_CFOpCycles, "spinBox_CFOpCycles", QObject::tr("CF Op Cycles")}}) {
        *box = spin(tab, name, 0, 15);
        (*box)->setReadOnly(true);
        f->addRow(label, *box);
    }
    // 48V comes first and is therefore what the disabled box shows at the start. The list is not
    // in order of voltage, so an index can't be compared as if it were a size: index 1 is 12V.
    comboBox_TxVolts = combo(tab, "comboBox_TxVolts", {"48V", "12V", "18V", "24V", "36V"});
    comboBox_TxVolts->setEnabled(false);
    f->addRow(QObject::tr("TxVolts"), comboBox_TxVolts);
    // Position in this list is the index of a board revision, for example 4 for DF4 and 8 for OEM.
    // New entries belong at the end if the existing indexes are to keep their meaning.
    comboBox_BoardRev = combo(tab, "comboBox_BoardRev",
                              {"DF3", "BG3", "BG4", "TM4", "DF4", "DF4-MTB", "DF5", "DF5-DAP", "OEM"});
    comboBox_BoardRev->setEnabled(false);
    f->addRow(QObject::tr("Board Rev"), comboBox_BoardRev);
    setupTransmitReceive(tab, f);
}

// Builds a grid with a header row, one row for each entry in rows and one column for each of the
// two channels. One table drives the label, object name, limits and place of a box, and the boxes
// go into transmitReceive by row and channel. The order of the entries is thus part of how other
// code finds a box.
void ProfilerPanelForm::setupTransmitReceive(QWidget* tab, QFormLayout* f)
{
    auto* table = named<QGroupBox>(tab, "groupBox_TransmitReceive", QObject::tr("Transmit / Receive"));
    auto* grid = new QGridLayout(table);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QObject::tr("Chan 0"), table), 0, 1);
    grid->addWidget(new QLabel(QObject::tr("Chan 1"), table), 0, 2);
    struct Row {
        const char* box;   // without the channel digit
        const char* label;
        int minimum, maximum;
    };
    // The size comes from kTransmitReceiveRows, so the constant and the list have to change
    // together. Too many entries would not compile, while too few would leave zero-filled rows,
    // with no label and a range of 0 to 0.
    static constexpr Row rows[kTransmitReceiveRows] = {
        {"spinBox_PRFCal", "PRF Cal", 0, 65536}, {"spinBox_SONCal", "SON Cal", 0, 65536},
        {"spinBox_TxF", "Tx F", 0, 3000},        {"spinBox_RxF", "Rx F", 0, 3000},
        {"spinBox_Slope", "Slope", 0, 255},      {"spinBox_POfsA", "POfs A", -6399, 6399},
        {"spinBox_TOfsA", "TOfs A", -6399, 6399}, {"spinBox_TypeA", "Type A", 0, 255},
        {"spinBox_GainA", "Gain A", 0, 255},     {"spinBox_HBmA", "HBm A", 0, 6400},
        {"spinBox_VBmA", "VBm A", 0, 6400},      {"spinBox_POfsB", "POfs B", -6399, 6399},
        {"spinBox_TOfsB", "TOfs B", -6399, 6399}, {"spinBox_TypeB", "Type B", 0, 255},
        {"spinBox_GainB", "Gain B", 0, 255},     {"spinBox_HBmB", "HBm B", 0, 6400},
        {"spinBox_VBmB", "VBm B", 0, 6400},      {"spinBox_ADLow", "AdLow", 0, 255}};
    // Grid row 0 holds the channel headings and column 0 the labels, hence the + 1 on both. The
    // entry r = 5, "POfs A", lands in grid row 6, and its box for channel 1 in column 2.
    for (int r = 0; r < kTransmitReceiveRows; ++r) {
        grid->addWidget(new QLabel(QObject::tr(rows[r].label), table), r + 1, 0);
        for (int channel = 0; channel < 2; ++channel) {
            // Adds the channel digit to the stem, giving spinBox_PRFCal0 and spinBox_PRFCal1. The
            // byte array has to live until spin returns; after that the name has been copied into
            // a QString.
            const QByteArray name = QByteArray(rows[r].box) + QByteArray::number(channel);
            QSpinBox* box = spin(table, name.constData(), rows[r].minimum, rows[r].maximum);
            box->setFixedWidth(50);
            box->setReadOnly(true);
            // Same row index as in the table above: transmitReceive[5][1] is spinBox_POfsA1.
            // Moving an entry in rows moves its boxes in this array as well.
            transmitReceive[std::size_t(r)][std::size_t(channel)] = box;
            grid->addWidget(box, r + 1, 1 + channel);
        }
    }
    f->addRow(table);
}

// Call once, on a panel that has no layout yet. The widgets become children of the panel through
// layouts, pages and the tab widget, so deleting the panel deletes them and leaves the member
// pointers dangling. Pages are built first and added as tabs near the end, and a few starting
// selections follow when the lists they index have been filled.
void ProfilerPanelForm::setupUi(QWidget* panel)
{
    verticalLayout = new QVBoxLayout(panel);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    tabWidget = named<QTabWidget>(panel, "tabWidget");
    tabWidget->setIconSize(QSize(12, 12));
    verticalLayout->addWidget(tabWidget);

    // General
    tabGeneral = page("tabGeneral");
    {
        auto* v = new QVBoxLayout(tabGeneral);
        groupBox_SubBottomProfiler = named<QGroupBox>(tabGeneral, "groupBox_SubBottomProfiler", QObject::tr("Sub Bottom Profiler"));
        auto* f = formOf(groupBox_SubBottomProfiler);
        lineEdit_Name = named<QLineEdit>(groupBox_SubBottomProfiler, "lineEdit_Name");
        f->addRow(QObject::tr("Name"), lineEdit_Name);
        lineEdit_Status = named<QLineEdit>(groupBox_SubBottomProfiler, "lineEdit_Status");
        // Read-only and disabled together: the text can't be edited or focused and is drawn
        // greyed, yet setText still changes it. The same pairing marks the other display-only line
        // edits.
        lineEdit_Status->setReadOnly(true);
        lineEdit_Status->setEnabled(false);
        lineEdit_Status->setText(QObject::tr("Offline"));
        f->addRow(QObject::tr("Status"), lineEdit_Status);
        auto* fw = new QHBoxLayout;
        lineEdit_FirmwareVersionSonar = named<QLineEdit>(groupBox_SubBottomProfiler, "lineEdit_FirmwareVersionSonar");
        lineEdit_FirmwareVersionSonar->setReadOnly(true);
        lineEdit_FirmwareVersionSonar->setEnabled(false);
        pushButton_UpdateFirmware = named<QPushButton>(groupBox_SubBottomProfiler, "pushButton_UpdateFirmware", QObject::tr("Update..."));
        fw->addWidget(lineEdit_FirmwareVersionSonar);
        fw->addWidget(pushButton_UpdateFirmware);
        f->addRow(QObject::tr("Firmware"), fw);
        auto* node = new QHBoxLayout;
        // The range allows 15, 16 and 17, and setting it lifts the starting value from 0 to 15.
        // The box and its Apply button start disabled.
        spinBox_DeviceNode = spin(groupBox_SubBottomProfiler, "spinBox_DeviceNode", 15, 17);
        spinBox_DeviceNode->setEnabled(false);
        // The number at the end of an Apply button's name tells its place: _4 is this node row, _2
        // the IO page, _3 the analog setup, and the one without a number the digital setup. They
        // start disabled.
        pushButton_ApplyChanges_4 = named<QPushButton>(groupBox_SubBottomProfiler, "pushButton_ApplyChanges_4", QObject::tr("Apply"));
        pushButton_ApplyChanges_4->setEnabled(false);
        node->addWidget(spinBox_DeviceNode);
        node->addWidget(pushButton_ApplyChanges_4);
        f->addRow(QObject::tr("Node"), node);
        // Label and bar share a row, the label being empty until a text is set. The numbering
        // differs from that of the Apply buttons: this pair has no number, _2 is on the analog
        // page and _3 on the digital one.
        label_ProgramStatus = named<QLabel>(groupBox_SubBottomProfiler, "label_ProgramStatus");
        progressBar_ProgramStatus = named<QProgressBar>(groupBox_SubBottomProfiler, "progressBar_ProgramStatus");
        // A new QProgressBar has no value yet and shows no text; setting 0 makes it start at a
        // defined 0 percent.
        progressBar_ProgramStatus->setValue(0);
        f->addRow(label_ProgramStatus, progressBar_ProgramStatus);
        v->addWidget(groupBox_SubBottomProfiler);

        groupBox_Connection = named<QGroupBox>(tabGeneral, "groupBox_Connection", QObject::tr("Connection"));
        auto* c = formOf(groupBox_Connection);
        // Created without entries, so whoever fills it decides what can be chosen. The stack below
        // has the settings that go with a port type: page 0 for serial, page 1 for ArcNet, which
        // has no fields.
        comboBox_ConnPort = combo(groupBox_Connection, "comboBox_ConnPort");
        c->addRow(QObject::tr("Port"), comboBox_ConnPort);
        stackedWidget_Port = named<QStackedWidget>(groupBox_Connection, "stackedWidget_Port");
        page_Serial = page("page_Serial");
        auto* s = formOf(page_Serial);
        comboBox_SerPort = combo(page_Serial, "comboBox_SerPort");
        comboBox_SerBaud = combo(page_Serial, "comboBox_SerBaud",
                                 {"9600", "19200", "38400", "57600", "115200"});
        s->addRow(QObject::tr("Serial Port"), comboBox_SerPort);
        s->addRow(QObject::tr("Baud Rate"), comboBox_SerBaud);
        page_ArcNet = page("page_ArcNet");
        stackedWidget_Port->addWidget(page_Serial);
        stackedWidget_Port->addWidget(page_ArcNet);
        c->addRow(stackedWidget_Port);
        checkBox_HasMotor = named<QCheckBox>(groupBox_Connection, "checkBox_HasMotor", QObject::tr("Has Motor"));
        c->addRow(checkBox_HasMotor);
        v->addWidget(groupBox_Connection);
        v->addStretch();
    }

    // Position
    tabPosition = page("tabPosition");
    {
        auto* f = formOf(tabPosition);
        comboBox_UseGPS = combo(tabPosition, "comboBox_UseGPS");
        f->addRow(QObject::tr("GPS"), comboBox_UseGPS);
        label_Transponder = named<QLabel>(tabPosition, "label_Transponder", QObject::tr("Transponder"));
        // R0 is followed by T1 to T16, seventeen entries, so the index equals the number in the
        // text: index 0 is R0 and index 16 is T16. Another entry in front would break that match.
        QStringList modems{"R0"};
        for (int i = 1; i <= 16; ++i)
            modems << QStringLiteral("T%1").arg(i);
        comboBox_UseModem = combo(tabPosition, "comboBox_UseModem", modems);
        f->addRow(label_Transponder, comboBox_UseModem);
        label_GPSOffsets = named<QLabel>(tabPosition, "label_GPSOffsets", QObject::tr("GPS Offsets (m)"));
        f->addRow(label_GPSOffsets);
        lineEdit_GpsX = named<QLineEdit>(tabPosition, "lineEdit_GpsX");
        lineEdit_GpsY = named<QLineEdit>(tabPosition, "lineEdit_GpsY");
        lineEdit_GpsZ = named<QLineEdit>(tabPosition, "lineEdit_GpsZ");
        f->addRow(QStringLiteral("X"), lineEdit_GpsX);
        f->addRow(QStringLiteral("Y"), lineEdit_GpsY);
        f->addRow(QStringLiteral("Z"), lineEdit_GpsZ);
        comboBox_PlatformType = combo(tabPosition, "comboBox_PlatformType", {"GPS", "Fixed"});
        f->addRow(QObject::tr("Position Reference"), comboBox_PlatformType);
        groupBox_FixedCoords = named<QGroupBox>(tabPosition, "groupBox_FixedCoords", QObject::tr("Fixed Position"));
        auto* g = formOf(groupBox_FixedCoords);
        auto* lat = new QHBoxLayout;
        lineEdit_Lat = named<QLineEdit>(groupBox_FixedCoords, "lineEdit_Lat");
        lineEdit_Lat->setText(QStringLiteral("0"));
        // The hemisphere is chosen here and in comboBox_EW rather than by a sign in the text.
        // Index 0 is N and E, the starting choice beside the value "0".
        comboBox_NS = combo(groupBox_FixedCoords, "comboBox_NS", {"N", "S"});
        lat->addWidget(lineEdit_Lat);
        lat->addWidget(comboBox_NS);
        g->addRow(QObject::tr("Latitude"), lat);
        auto* lon = new QHBoxLayout;
        lineEdit_Lon = named<QLineEdit>(groupBox_FixedCoords, "lineEdit_Lon");
        lineEdit_Lon->setText(QStringLiteral("0"));
        comboBox_EW = combo(groupBox_FixedCoords, "comboBox_EW", {"E", "W"});
        lon->addWidget(lineEdit_Lon);
        lon->addWidget(comboBox_EW);
        g->addRow(QObject::tr("Longitude"), lon);
        f->addRow(groupBox_FixedCoords);
        // The same position as grid coordinates, for a project in UTM.
        groupBox_FixedCoords_EN = named<QGroupBox>(tabPosition, "groupBox_FixedCoords_EN", QObject::tr("Fixed Coords"));
        auto* en = formOf(groupBox_FixedCoords_EN);
        // The limits lie evenly around 500000, which is the easting of a UTM zone's central
        // meridian: 500000 - 333360 = 166640 and 500000 + 333360 = 833360. Without the setValue
        // that follows, the box would start at its lower limit, because 0 lies outside the range.
        doubleSpinBox_Easting = dspin(groupBox_FixedCoords_EN, "doubleSpinBox_Easting", 166640.0, 833360.0, 500000.0, 2);
        doubleSpinBox_Easting->setValue(500000.0);
        doubleSpinBox_Northing = dspin(groupBox_FixedCoords_EN, "doubleSpinBox_Northing", 0.0, 10000000.0, 1.0, 2);
        for (QDoubleSpinBox* box : {doubleSpinBox_Easting, doubleSpinBox_Northing}) {
            box->setButtonSymbols(QAbstractSpinBox::NoButtons);
            box->setMinimumWidth(100);
        }
        en->addRow(QObject::tr("Easting"), doubleSpinBox_Easting);
        en->addRow(QObject::tr("Northing"), doubleSpinBox_Northing);
        lineEdit_MGRSZone = named<QLineEdit>(groupBox_FixedCoords_EN, "lineEdit_MGRSZone");
        // Three characters hold a zone number of two digits and its band letter, as in the
        // starting text "30V". A longer text would be cut to three.
        lineEdit_MGRSZone->setMaxLength(3);
        lineEdit_MGRSZone->setMaximumWidth(40);
        lineEdit_MGRSZone->setText(QStringLiteral("30V"));
        en->addRow(QObject::tr("Zone"), lineEdit_MGRSZone);
        f->addRow(groupBox_FixedCoords_EN);
    }

    // Sonar
    tabConfiguration = page("tabConfiguration");
    {
        auto* v = new QVBoxLayout(tabConfiguration);
        // Keeps the left, top and right margins that the style chose and replaces just the bottom
        // one. setContentsMargins takes all four at once, so the others are read back first.
        v->setContentsMargins(v->contentsMargins().left(), v->contentsMargins().top(), v->contentsMargins().right(), 9);
        groupBox_Main = named<QGroupBox>(tabConfiguration, "groupBox_Main", QObject::tr("Main Controls"));
        v->addWidget(groupBox_Main);
        v->addStretch(1);
        auto* f = formOf(groupBox_Main);
        checkBox_8Bit = named<QCheckBox>(groupBox_Main, "checkBox_8Bit", QObject::tr("8 Bit"));
        checkBox_Detects = named<QCheckBox>(groupBox_Main, "checkBox_Detects", QObject::tr("Detects"));
        checkBox_ScreenLock = named<QCheckBox>(groupBox_Main, "checkBox_ScreenLock", QObject::tr("Screen Lock"));
        for (QCheckBox* b : {checkBox_8Bit, checkBox_Detects, checkBox_ScreenLock})
            f->addRow(b);
        doubleSpinBox_Lockout = dspin(groupBox_Main, "doubleSpinBox_Lockout", 0.0, 100.0, 0.1, 1);
        doubleSpinBox_Lockout->setMinimumWidth(130);
        f->addRow(named<QLabel>(groupBox_Main, "label_Lockout", QObject::tr("Lockout")), doubleSpinBox_Lockout);
        auto* bins = new QHBoxLayout;
        // Both bin counts are shown without arrows and disabled, as values to read. Requested is
        // on the left and actual on the right under one label, so the tooltips tell them apart.
        // The limits matter for display too: a count above the maximum would be shown as the
        // maximum.
        spinBox_RequestedBins = spin(groupBox_Main, "spinBox_RequestedBins", 0, 1000000, false);
        spinBox_RequestedBins->setToolTip(QObject::tr("Requested Bins"));
        spinBox_RequestedBins->setEnabled(false);
        spinBox_ActualBins = spin(groupBox_Main, "spinBox_ActualBins", 0, 100000000, false);
        spinBox_ActualBins->setToolTip(QObject::tr("Actual Bins"));
        spinBox_ActualBins->setEnabled(false);
        bins->addWidget(spinBox_RequestedBins);
        bins->addWidget(spinBox_ActualBins);
        f->addRow(named<QLabel>(groupBox_Main, "label_Bins", QObject::tr("Bins")), bins);
    }

    // Setup, digital head
    tabSetup = page("tabSetup");
    {
        auto* f = formOf(tabSetup);
        auto* files = new QHBoxLayout;
        toolButton_LoadDigConfig = named<QToolButton>(tabSetup, "toolButton_LoadDigConfig");
        toolButton_LoadDigConfig->setText(QObject::tr("Load..."));
        toolButton_SaveDigConfig = named<QToolButton>(tabSetup, "toolButton_SaveDigConfig");
        toolButton_SaveDigConfig->setText(QObject::tr("Save..."));
        files->addWidget(toolButton_LoadDigConfig);
        files->addWidget(toolButton_SaveDigConfig);
        f->addRow(QObject::tr("Config File"), files);
        // Everything the head's block fills sits in one frame, disabled until a block is shown.
        frame_SetupApplyContainer = named<QFrame>(tabSetup, "frame_SetupApplyContainer");
        frame_SetupApplyContainer->setFrameShape(QFrame::StyledPanel);
        frame_SetupApplyContainer->setFrameShadow(QFrame::Raised);
        auto* inner = formOf(frame_SetupApplyContainer);
        // Runs before the frame is added, so the channel buttons take the row above it. The Apply
        // button and progress row are added to inner afterwards, which places them below the
        // controls that setupChannels put there.
        setupChannels(tabSetup, f, inner);
        f->addRow(frame_SetupApplyContainer);
        pushButton_ApplyChanges =
            named<QPushButton>(frame_SetupApplyContainer, "pushButton_ApplyChanges", QObject::tr("Apply"));
        pushButton_ApplyChanges->setEnabled(false);
        inner->addRow(pushButton_ApplyChanges);
        label_ProgramStatus_3 = named<QLabel>(frame_SetupApplyContainer, "label_ProgramStatus_3");
        progressBar_ProgramStatus_3 = named<QProgressBar>(frame_SetupApplyContainer, "progressBar_ProgramStatus_3");
        progressBar_ProgramStatus_3->setValue(0);
        inner->addRow(label_ProgramStatus_3, progressBar_ProgramStatus_3);
    }
    // Setup, analog head
    tabSetupV5 = page("tabSetupV5");
    {
        auto* f = formOf(tabSetupV5);
        auto* loadSave = new QHBoxLayout;
        // Tool buttons show just an icon by default once they have one, so the style set in the
        // loop below is needed for the text to appear beside it. Both start disabled, unlike the
        // Load and Save buttons of the digital page.
        toolButton_LoadConfig = named<QToolButton>(tabSetupV5, "toolButton_LoadConfig");
        toolButton_LoadConfig->setText(QObject::tr("Load Config"));
        toolButton_LoadConfig->setIcon(QIcon(QStringLiteral(":/icons/appbar.folder.open.png")));
        toolButton_SaveConfig = named<QToolButton>(tabSetupV5, "toolButton_SaveConfig");
        toolButton_SaveConfig->setText(QObject::tr("Save Config"));
        toolButton_SaveConfig->setIcon(QIcon(QStringLiteral(":/icons/appbar.save.png")));
        for (QToolButton* b : {toolButton_LoadConfig, toolButton_SaveConfig}) {
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setEnabled(false);
            loadSave->addWidget(b);
        }
        loadSave->addStretch(1);
        f->addRow(loadSave);
        // The analog controls go straight into the page's form, with no frame around them.
        // Disabling them as a block would mean disabling the tab page itself or the widgets one by
        // one.
        setupAnalog(tabSetupV5, f);
        auto* applyRow = new QHBoxLayout;
        applyRow->addStretch(1);
        label_ProgramStatus_2 = named<QLabel>(tabSetupV5, "label_ProgramStatus_2");
        progressBar_ProgramStatus_2 = named<QProgressBar>(tabSetupV5, "progressBar_ProgramStatus_2");
        progressBar_ProgramStatus_2->setValue(0);
        progressBar_ProgramStatus_2->setMaximumWidth(65);
        progressBar_ProgramStatus_2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        pushButton_ApplyChanges_3 = named<QPushButton>(tabSetupV5, "pushButton_ApplyChanges_3", QObject::tr("Apply"));
        pushButton_ApplyChanges_3->setEnabled(false);
        pushButton_ApplyChanges_3->setFixedWidth(80);
        applyRow->addWidget(label_ProgramStatus_2);
        applyRow->addWidget(progressBar_ProgramStatus_2);
        applyRow->addWidget(pushButton_ApplyChanges_3);
        f->addRow(applyRow);
    }

    // IO
    tabIO = page("tabIO");
    {
        auto* v = new QVBoxLayout(tabIO);
        groupBox_MainPort = named<QGroupBox>(tabIO, "groupBox_MainPort", QObject::tr("Main Port"));
        auto* m = formOf(groupBox_MainPort);
        // The aux port's mode list further down has the same three entries in the same order, so
        // an index means the same mode in both.
        comboBox_MainPortMode = combo(groupBox_MainPort, "comboBox_MainPortMode", {"RS232", "RS485", "ArcNet"});
        m->addRow(QObject::tr("Mode"), comboBox_MainPortMode);
        comboBox_MainBaudRate = combo(groupBox_MainPort, "comboBox_MainBaudRate",
                                      {"9600", "19200", "38400", "57600", "115200"});
        m->addRow(QObject::tr("Baud Rate"), comboBox_MainBaudRate);
        v->addWidget(groupBox_MainPort);
        groupBox_AuxPorts = named<QGroupBox>(tabIO, "groupBox_AuxPorts", QObject::tr("Aux Port"));
        auto* a = formOf(groupBox_AuxPorts);
        checkBox_SonarAuxEnabled = named<QCheckBox>(groupBox_AuxPorts, "checkBox_SonarAuxEnabled", QObject::tr("Enabled"));
        a->addRow(checkBox_SonarAuxEnabled);
        comboBox_AuxMode = combo(groupBox_AuxPorts, "comboBox_AuxMode", {"RS232", "RS485", "ArcNet"});
        a->addRow(QObject::tr("Mode"), comboBox_AuxMode);
        // Left empty, unlike the main port's list, so its index is -1 until rates are added.
        comboBox_AuxBaudRate = combo(groupBox_AuxPorts, "comboBox_AuxBaudRate");
        a->addRow(QObject::tr("Baud Rate"), comboBox_AuxBaudRate);
        label_AuxRate = named<QLabel>(groupBox_AuxPorts, "label_AuxRate", QObject::tr("Aux Rate"));
        // The value must be set, as the box would otherwise start at its minimum of 100. The
        // arrows move it in hundreds, from 1000ms to 1100ms. The suffix is display only: value()
        // returns the bare number, while text() includes "ms".
        spinBox_AuxRate = spin(groupBox_AuxPorts, "spinBox_AuxRate", 100, 10000);
        spinBox_AuxRate->setSingleStep(100);
        spinBox_AuxRate->setValue(1000);
        spinBox_AuxRate->setSuffix(QStringLiteral("ms"));
        a->addRow(label_AuxRate, spinBox_AuxRate);
        v->addWidget(groupBox_AuxPorts);
        pushButton_ApplyChanges_2 = named<QPushButton>(tabIO, "pushButton_ApplyChanges_2", QObject::tr("Apply"));
        pushButton_ApplyChanges_2->setEnabled(false);
        v->addWidget(pushButton_ApplyChanges_2);
        v->addStretch();
    }

    // Display
    tabDisplay = page("tabDisplay");
    {
        auto* f = formOf(tabDisplay);
        checkBox_DrawGrid = named<QCheckBox>(tabDisplay, "checkBox_DrawGrid", QObject::tr("Draw Grid"));
        checkBox_DrawLabels = named<QCheckBox>(tabDisplay, "checkBox_DrawLabels", QObject::tr("Draw Labels"));
        checkBox_flip_horizontal = named<QCheckBox>(tabDisplay, "checkBox_flip_horizontal", QObject::tr("Flip Horizontal Range"));
        f->addRow(checkBox_DrawGrid);
        f->addRow(checkBox_DrawLabels);
        f->addRow(checkBox_flip_horizontal);
        // Radio buttons exclude one another among children of the same parent. This pair and the
        // Local/UTC pair each get a small container widget for that reason; directly on the tab
        // the four would form one group, and choosing UTC would clear Time.
        auto* units = new QWidget(tabDisplay);
        units->setObjectName(QStringLiteral("widget_vert_units"));
        auto* uh = new QHBoxLayout(units);
        radioButton_time = named<QRadioButton>(units, "radioButton_time", QObject::tr("Time"));
        radioButton_distance = named<QRadioButton>(units, "radioButton_distance", QObject::tr("Distance"));
        radioButton_time->setChecked(true);
        uh->addWidget(radioButton_time);
        uh->addWidget(radioButton_distance);
        f->addRow(QObject::tr("Vertical Units"), units);
        // There are two origin rows with the same label, one in milliseconds and one for distance.
        // Both rows are visible after this code, with label and box kept as members so that a row
        // can be hidden as a whole.
        label_origin_time = named<QLabel>(tabDisplay, "label_origin_time", QObject::tr("Origin"));
        doubleSpinBox_vert_origin_time = dspin(tabDisplay, "doubleSpinBox_vert_origin_time", 0.0, 99.99, 1.0, 2);
        doubleSpinBox_vert_origin_time->setSuffix(QStringLiteral(" ms"));
        f->addRow(label_origin_time, doubleSpinBox_vert_origin_time);
        label_origin_dist = named<QLabel>(tabDisplay, "label_origin_dist", QObject::tr("Origin"));
        doubleSpinBox_vert_origin_dist = dspin(tabDisplay, "doubleSpinBox_vert_origin_dist", 0.0, 99.99, 1.0, 2);
        f->addRow(label_origin_dist, doubleSpinBox_vert_origin_dist);
        auto* clock = new QWidget(tabDisplay);
        clock->setObjectName(QStringLiteral("widget_local_utc"));
        auto* ch = new QHBoxLayout(clock);
        radioButton_Local = named<QRadioButton>(clock, "radioButton_Local", QObject::tr("Local"));
        radioButton_UTC = named<QRadioButton>(clock, "radioButton_UTC", QObject::tr("UTC"));
        radioButton_Local->setChecked(true);
        ch->addWidget(radioButton_Local);
        ch->addWidget(radioButton_UTC);
        f->addRow(QObject::tr("Time"), clock);
        // Starts empty, with index -1, until the ranges are filled in.
        comboBox_time_range = combo(tabDisplay, "comboBox_time_range");
        f->addRow(named<QLabel>(tabDisplay, "label_time_range", QObject::tr("Time Range")), comboBox_time_range);

        groupBox_wiggle = named<QGroupBox>(tabDisplay, "groupBox_wiggle");
        groupBox_wiggle->setTitle(QObject::tr("Wiggle Display Options"));
        // A checkable group box enables its contents when checked and disables them when not. The
        // wiggle options therefore start greyed out, while the dynamic range group below starts
        // checked and usable.
        groupBox_wiggle->setCheckable(true);
        groupBox_wiggle->setChecked(false);
        auto* wh = new QHBoxLayout(groupBox_wiggle);
        wh->addWidget(named<QLabel>(groupBox_wiggle, "label_Trace_Line_Width", QObject::tr("Trace Line Width")));
        spinBox_trace_line_width = spin(groupBox_wiggle, "spinBox_trace_line_width", 0, 5);
        wh->addWidget(spinBox_trace_line_width);
        wh->addWidget(named<QLabel>(groupBox_wiggle, "label_wiggle_colour", QObject::tr("Trace Colour")));
        widget_wiggle_colour = new widgets::ColourButton(groupBox_wiggle);
        widget_wiggle_colour->setObjectName(QStringLiteral("widget_wiggle_colour"));
        wh->addWidget(widget_wiggle_colour);
        f->addRow(groupBox_wiggle);

        groupBox_DynamicRange = named<QGroupBox>(tabDisplay, "groupBox_DynamicRange");
        groupBox_DynamicRange->setTitle(QObject::tr(" Dynamic Range"));
        groupBox_DynamicRange->setCheckable(true);
        groupBox_DynamicRange->setChecked(true);
        auto* df = new QFormLayout(groupBox_DynamicRange);
        checkBox_AutoDynamicRange = named<QCheckBox>(groupBox_DynamicRange, "checkBox_AutoDynamicRange", QObject::tr("Auto"));
        df->addRow(checkBox_AutoDynamicRange);
        // Shared by contrast and sensitivity, so index 0, 1 and 2 mean low, medium and high in
        // both. The texts are translated; just the index is the same in every language.
        const QStringList levels{QObject::tr("Low"), QObject::tr("Medium"), QObject::tr("High")};
        comboBox_DynamicRangeContrast = combo(groupBox_DynamicRange, "comboBox_DynamicRangeContrast", levels);
        auto* contrast = named<QLabel>(groupBox_DynamicRange, "label_Contrast", QObject::tr("Contrast"));
        contrast->setMinimumWidth(80);
        df->addRow(contrast, comboBox_DynamicRangeContrast);
        comboBox_DynamicRangeSensitivity = combo(groupBox_DynamicRange, "comboBox_DynamicRangeSensitivity", levels);
        df->addRow(named<QLabel>(groupBox_DynamicRange, "label_Sensitivity", QObject::tr("Sensitivity")),
                   comboBox_DynamicRangeSensitivity);
        f->addRow(groupBox_DynamicRange);
    }

    // Diagnostics
    tabDiagnostics = page("tabDiagnostics");
    {
        auto* v = new QVBoxLayout(tabDiagnostics);
        auto* input = named<QGroupBox>(tabDiagnostics, "groupBox_DiagInput", QObject::tr("Input Data"));
        input->setMinimumHeight(100);
        auto* iv = new QVBoxLayout(input);
        plainTextEdit_RawData = named<QPlainTextEdit>(input, "plainTextEdit_RawData");
        plainTextEdit_RawData->setReadOnly(true);
        plainTextEdit_RawData->setMaximumBlockCount(20);
        iv->addWidget(plainTextEdit_RawData);
        auto* h = new QHBoxLayout;
        pauseDisplayCheckBox = named<QCheckBox>(input, "pauseDisplayCheckBox", QObject::tr("Pause"));
        clearButton = named<QPushButton>(input, "clearButton", QObject::tr("Clear"));
        h->addWidget(pauseDisplayCheckBox);
        h->addWidget(clearButton);
        iv->addLayout(h);
        v->addWidget(input);
        auto* alerts = named<QGroupBox>(tabDiagnostics, "groupBox_Alerts", QObject::tr("Alerts"));
        alerts->setMinimumHeight(200);
        auto* av = new QVBoxLayout(alerts);
        av->setContentsMargins(4, 4, 4, 4);
        widget_DeviceAlerts = named<DeviceAlertsWidget>(alerts, "widget_DeviceAlerts");
        av->addWidget(widget_DeviceAlerts);
        v->addWidget(alerts);
        v->addStretch(1);
    }

    // The pointer is assigned first because setupEngineering works on the page it is given and
    // does not create it.
    tabEngineering = page("tabEngineering");
    setupEngineering(tabEngineering);

    // The order here gives the tab indexes, from 0 for General to 8 for Engineering. Two tabs bear
    // the title Setup, index 3 for the digital head and 4 for the analog one, so code has to tell
    // them apart by page pointer and not by title. addTab also takes ownership of the pages, which
    // had no parent until now.
    const std::pair<QWidget*, QString> pages[] = {
        {tabGeneral, QObject::tr("General")}, {tabPosition, QObject::tr("Position")},
        {tabConfiguration, QObject::tr("Sonar")}, {tabSetup, QObject::tr("Setup")},
        {tabSetupV5, QObject::tr("Setup")}, {tabIO, QObject::tr("IO")},
        {tabDisplay, QObject::tr("Display")}, {tabDiagnostics, QObject::tr("Diagnostics")},
        {tabEngineering, QObject::tr("Engineering")}};
    for (const auto& p : pages)
        tabWidget->addTab(p.first, p.second);
    tabWidget->setCurrentIndex(0);
    // Index -1 means no port type is selected, although the stack on the next line shows the
    // serial page.
    comboBox_ConnPort->setCurrentIndex(-1);
    stackedWidget_Port->setCurrentIndex(0);
    // Index 4 is "115200", the last entry of the serial list. The main port on the IO page starts
    // at index 0 of the same rates, "9600".
    comboBox_SerBaud->setCurrentIndex(4);
    comboBox_PlatformType->setCurrentIndex(0);
    comboBox_MainBaudRate->setCurrentIndex(0);
}

// Fills the engineering page with three groups stacked from top to bottom: transmitter switches
// with the serial number, the dynamic range readouts and the calibration table. The parameter
// hides the helper function page inside this body, so a page can't be created here by that name.
void ProfilerPanelForm::setupEngineering(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    v->setObjectName(QStringLiteral("verticalLayout_13"));

    // The head's transmitter switches and its CPU's serial number.
    auto* settings = named<QGroupBox>(page, "groupBox_SonarSettings_2", QObject::tr("Sonar Settings"));
    settings->setAlignment(Qt::AlignLeft);
    settings->setMinimumHeight(50);
    auto* row = new QHBoxLayout(settings);
    row->setObjectName(QStringLiteral("horizontalLayout_15"));
    checkBox_NoSense = named<QCheckBox>(settings, "checkBox_NoSense", QObject::tr("No Sense"));
    checkBox_NoSense->setFixedWidth(80);
    checkBox_NoSense->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    checkBox_TransmitOff = named<QCheckBox>(settings, "checkBox_TransmitOff", QObject::tr("Transmit Off"));
    checkBox_TransmitOff->setFixedWidth(90);
    checkBox_TransmitOff->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(checkBox_NoSense);
    row->addWidget(checkBox_TransmitOff);
    // This spacer takes the spare width, which keeps the check boxes at the left and pushes the
    // serial number to the right edge. The layout owns it once added.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    row->addWidget(named<QLabel>(settings, "label_CPUSerNo", QObject::tr("CPU Serial No.")));
    lineEdit_SerialNo = named<QLineEdit>(settings, "lineEdit_SerialNo");
    lineEdit_SerialNo->setFixedWidth(80);
    lineEdit_SerialNo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(lineEdit_SerialNo);
    v->addWidget(settings);

    // The window the automatic dynamic range follows, out of 255.
    auto* range = named<QGroupBox>(page, "groupBox_DynamicRange_2", QObject::tr("Auto Dynamic Range Values (/255)"));
    range->setMinimumHeight(40);
    range->setMaximumHeight(60);
    auto* limits = new QHBoxLayout(range);
    limits->setObjectName(QStringLiteral("horizontalLayout_11"));
    // Makes a small read-only field for one limit. It captures the group box pointer by value, so
    // range has to exist before this line. The maximum of 34 by 20 pixels leaves room for a short
    // number, and the scroll bars are off so they don't cover it.
    const auto readout = [range](const char* name) {
        auto* text = named<QPlainTextEdit>(range, name);
        text->setReadOnly(true);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setMaximumSize(34, 20);
        return text;
    };
    auto* minLabel = named<QLabel>(range, "label_36", QObject::tr("Min"));
    minLabel->setMaximumHeight(24);
    plainTextEdit_MinDynRange = readout("plainTextEdit_MinDynRange");
    auto* maxLabel = named<QLabel>(range, "label_37", QObject::tr("Max"));
    maxLabel->setMaximumHeight(24);
    plainTextEdit_MaxDynRange = readout("plainTextEdit_MaxDynRange");
    limits->addWidget(minLabel);
    limits->addWidget(plainTextEdit_MinDynRange);
    limits->addWidget(maxLabel);
    limits->addWidget(plainTextEdit_MaxDynRange);
    limits->addItem(new QSpacerItem(299, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    v->addWidget(range);

    auto* calibration = named<QGroupBox>(page, "groupBox_Calibration", QObject::tr("Calibration Data"));
    calibration->setMinimumHeight(100);
    auto* table = new QVBoxLayout(calibration);
    table->setObjectName(QStringLiteral("verticalLayout_5"));
    // Changes just the top margin, to 6, and keeps the other three as the style set them.
    const QMargins margins = table->contentsMargins();
    table->setContentsMargins(margins.left(), 6, margins.right(), margins.bottom());
    tableWidget_Calibration = named<QTableWidget>(calibration, "tableWidget_Calibration");
    // Rows and columns have to exist before labels and items are set: QTableWidget ignores an item
    // placed outside its current size and labels beyond its column count.
    tableWidget_Calibration->setColumnCount(3);
    tableWidget_Calibration->setRowCount(2);
    tableWidget_Calibration->setHorizontalHeaderLabels(
        {QObject::tr("Adc Channel"), QObject::tr("Value"), QObject::tr("Quality")});
    // Puts an empty item in the first row's Value cell, and the table takes ownership of it. The
    // other cells have no item, so item(row, column) returns null for them and code that fills
    // them must create one first.
    tableWidget_Calibration->setItem(0, 1, new QTableWidgetItem);
    tableWidget_Calibration->horizontalHeader()->setMinimumSectionSize(31);
    tableWidget_Calibration->horizontalHeader()->setDefaultSectionSize(130);
    // The last column, Quality, takes whatever width remains after the other two at 130 pixels, so
    // the table leaves no empty strip at its right.
    tableWidget_Calibration->horizontalHeader()->setStretchLastSection(true);
    tableWidget_Calibration->verticalHeader()->setMinimumSectionSize(22);
    tableWidget_Calibration->verticalHeader()->setDefaultSectionSize(27);
    tableWidget_Calibration->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableWidget_Calibration->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the table's size hint follow its rows and columns. With both scroll bars off there is
    // no bar to bring a hidden row into view, so the height has to fit the content.
    tableWidget_Calibration->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->addWidget(tableWidget_Calibration);
    v->addWidget(calibration);
    // Takes the spare height at the bottom, so the three groups stay together at the top of the
    // page when the panel grows.
    v->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace gui
