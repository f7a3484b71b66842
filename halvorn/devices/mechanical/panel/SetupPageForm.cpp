/*
 * Builds two setup pages for a sonar head, the channel and communication board page and the V5
 * page, and sets their captions. Small helpers create the named controls and the recurring label
 * and field rows, and the page builders arrange these in group boxes and grids. Most fields start
 * read-only or disabled, and nothing is connected here: code that uses a page finds the controls
 * by object name and fills or enables them. Each page is built first and then given its texts by
 * the matching retranslate function, which can be repeated.
 */
#include "devices/mechanical/panel/SetupPageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstddef>

namespace devset {

namespace {

// Parent and object name are what the rest of the code depends on: the parent deletes the widget,
// and the name is how setTexts and the users of the page find it again. T needs a constructor that
// accepts the parent alone.
template <typename T>
T* makeSetupWidget(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A text box used as a display field. With both scroll bars off and the height limited, text that
// does not fit is cut off without any sign of it, so the values shown here should be short.
QPlainTextEdit* shownText(QWidget* parent, const char* name, int maximumHeight, bool readOnly)
{
    auto* e = makeSetupWidget<QPlainTextEdit>(parent, name);
    e->setReadOnly(readOnly);
    e->setMaximumHeight(maximumHeight);
    e->setFrameShape(QFrame::StyledPanel);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return e;
}

// The separator between the parts of an address. The limit of 5 pixels keeps the layout from
// giving the dots a share of the spare width, which goes to the fields instead.
QLabel* dot(QWidget* parent, const char* name)
{
    auto* l = makeSetupWidget<QLabel>(parent, name);
    l->setText(QStringLiteral("."));
    l->setMaximumWidth(5);
    return l;
}

// Creates the group's form layout with tight rows and the given top and bottom margins, while the
// left and right margins stay as the style sets them. Callers that want looser rows change the
// vertical spacing afterwards.
QFormLayout* formOf(QGroupBox* group, int top, int bottom)
{
    auto* f = new QFormLayout(group);
    f->setVerticalSpacing(1);
    int left = 0, right = 0, unused = 0;
    // Both the top and the bottom margin land in unused, since the next call replaces them with
    // the parameters.
    f->getContentsMargins(&left, &unused, &right, &unused);
    f->setContentsMargins(left, top, right, bottom);
    return f;
}

// One row of a channel group: label (the group's first at least 80 wide) and a read-only spin box.
void spinRow(QFormLayout* form, QWidget* group, const char* labelName, const char* name, int minimum, int maximum,
             int step, int value)
{
    auto* l = makeSetupWidget<QLabel>(group, labelName);
    // The count is read before addRow, so it is 0 for the first row of the form. One wide label is
    // enough, because a form layout gives its whole label column the width of the widest label.
    if (form->rowCount() == 0)
        l->setMinimumWidth(80);
    auto* s = makeSetupWidget<QSpinBox>(group, name);
    // The range has to come before the value: a new spin box runs from 0 to 99, so a starting
    // value of 10000 set first would be cut to 99.
    s->setRange(minimum, maximum);
    s->setSingleStep(step);
    s->setValue(value);
    // Read-only stops typing and stepping by the user, while setValue from code still works. The
    // control is not greyed out, unlike the lists made by comboRow.
    s->setReadOnly(true);
    form->addRow(l, s);
}

// The list counterpart of spinRow. The items are shown as given, without translation, and their
// order fixes the index by which code can refer to them.
void comboRow(QFormLayout* form, QWidget* group, const char* labelName, const char* name,
              std::initializer_list<const char*> items)
{
    auto* l = makeSetupWidget<QLabel>(group, labelName);
    if (form->rowCount() == 0)
        l->setMinimumWidth(80);
    auto* c = makeSetupWidget<QComboBox>(group, name);
    for (const char* item : items)
        c->addItem(QString::fromLatin1(item));
    c->setCurrentIndex(0);
    // A combo box has no read-only mode for its choice, so it is disabled to keep the user from
    // changing it. It can still be set from code.
    c->setEnabled(false);
    form->addRow(l, c);
}

// The page holds one horizontal row: on the left a column with the LAN and Aux groups, on the
// right the board IDs. The wrapper widgets with names of their own have zero margins, so they add
// no visible gap.
QWidget* buildComBoardPage(QWidget* stack)
{
    auto* page = makeSetupWidget<QWidget>(stack, "pageComV7");
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto* format1 = makeSetupWidget<QWidget>(page, "widget_ComV7Format1");
    auto* h = new QHBoxLayout(format1);
    h->setContentsMargins(0, 0, 0, 0);
    auto* format2 = makeSetupWidget<QWidget>(format1, "widget_ComV7Format2");
    auto* left = new QVBoxLayout(format2);
    left->setContentsMargins(0, 0, 0, 0);

    auto* lan = makeSetupWidget<QGroupBox>(format2, "groupBox_LAN");
    auto* lf = new QFormLayout(lan);
    int l = 0, t = 0, r = 0, b = 0;
    // Reads the style's margins to keep the right one; the other three are replaced. The four
    // variables are used again for the board group further down.
    lf->getContentsMargins(&l, &t, &r, &b);
    lf->setContentsMargins(6, 2, r, 2);
    auto* lanLabel = makeSetupWidget<QLabel>(lan, "label_LANMode");
    lanLabel->setMinimumWidth(70);
    auto* lanMode = shownText(lan, "plainTextEdit_LanMode", 22, true);
    lanMode->setFrameShadow(QFrame::Plain);
    lanMode->setLineWidth(1);
    lanMode->setLineWrapMode(QPlainTextEdit::NoWrap);
    lf->addRow(lanLabel, lanMode);
    auto* ip = makeSetupWidget<QWidget>(lan, "widget_IPAddressFormatter");
    auto* ih = new QHBoxLayout(ip);
    ih->setSpacing(1);
    ih->setContentsMargins(0, 0, 0, 0);
    // The fields are laid out from left to right as listed, so IP4 holds the first part of the
    // address and IP1 the last. The MAC fields below run the other way, with MAC1 first.
    const char* octets[4] = {"plainTextEdit_IP4", "plainTextEdit_IP3", "plainTextEdit_IP2", "plainTextEdit_IP1"};
    const char* dots[3] = {"label_27", "label_28", "label_29"};
    for (int i = 0; i < 4; ++i) {
        // Line edits: the panel validates the dotted address as each field changes.
        auto* octet = makeSetupWidget<QLineEdit>(ip, octets[i]);
        octet->setMaximumHeight(24);
        octet->setMaximumWidth(40);
        ih->addWidget(octet);
        // Four fields need three dots. The test keeps the last field from getting a dot and the
        // index from running past the end of dots.
        if (i < 3)
            ih->addWidget(dot(ip, dots[i]));
    }
    lf->addRow(makeSetupWidget<QLabel>(lan, "label_IPAddress"), ip);
    auto* mac = makeSetupWidget<QWidget>(lan, "widget_MacAddressFormatter");
    auto* mh = new QHBoxLayout(mac);
    mh->setSpacing(1);
    mh->setContentsMargins(0, 0, 0, 0);
    const char* macs[6] = {"plainTextEdit_MAC1", "plainTextEdit_MAC2", "plainTextEdit_MAC3",
                           "plainTextEdit_MAC4", "plainTextEdit_MAC5", "plainTextEdit_MAC6"};
    const char* macDots[5] = {"label_31", "label_32", "label_33", "label_34", "label_35"};
    for (int i = 0; i < 6; ++i) {
        // Unlike the IP fields, these are read-only text boxes, so the MAC address is for display.
        // Five dots separate the six fields, again with a test against reading past the array.
        mh->addWidget(shownText(mac, macs[i], 24, true));
        if (i < 5)
            mh->addWidget(dot(mac, macDots[i]));
    }
    lf->addRow(makeSetupWidget<QLabel>(lan, "label_MacAddress"), mac);
    left->addWidget(lan);

    auto* aux = makeSetupWidget<QGroupBox>(format2, "groupBox_AuxMode");
    aux->setMinimumHeight(34);
    auto* ah = new QHBoxLayout(aux);
    ah->setSpacing(12);
    ah->setContentsMargins(9, 2, 2, 2);
    // The two radio buttons exclude each other because they share the group box as parent. Neither
    // is checked here, so the group shows no choice until one is set.
    ah->addWidget(makeSetupWidget<QRadioButton>(aux, "radioButton_AuxOn"));
    ah->addWidget(makeSetupWidget<QRadioButton>(aux, "radioButton_AuxOff"));
    ah->addStretch();
    left->addWidget(aux);
    h->addWidget(format2);

    auto* boards = makeSetupWidget<QGroupBox>(format1, "groupBox_BoardIDs");
    auto* bf = new QFormLayout(boards);
    bf->setVerticalSpacing(2);
    bf->getContentsMargins(&l, &t, &r, &b);
    bf->setContentsMargins(l, 4, r, 4);
    // The rows pair a caption label with its field. The captions come from retranslateSetupPage,
    // so a new board needs an entry in both tables, and the array bound of 4 has to grow with it.
    const char* kinds[4][2] = {{"label_brdType1", "plainTextEdit_brdType1"},
                               {"label_brdType2", "plainTextEdit_brdType2"},
                               {"label_brdType3", "plainTextEdit_brdType3"},
                               {"label_brdType4", "plainTextEdit_brdType4"}};
    for (const auto& kind : kinds) {
        auto* field = shownText(boards, kind[1], 22, true);
        // Overrides the styled frame that shownText has just set, so the board IDs look like plain
        // text rather than input fields.
        field->setFrameShape(QFrame::NoFrame);
        bf->addRow(makeSetupWidget<QLabel>(boards, kind[0]), field);
    }
    h->addWidget(boards);
    v->addWidget(format1);
    // The stretch takes up the spare height and keeps the groups at the top of the page.
    v->addStretch();
    return page;
}

// A grid of two columns: four groups on the left in rows 0 to 3, and two taller ones on the right
// that each span two rows. The receiver filter sits beside rows 0 and 1, the receiver beside rows
// 2 and 3.
QWidget* buildChannelPage(QWidget* stack)
{
    auto* page = makeSetupWidget<QWidget>(stack, "pageChannels");
    auto* g = new QGridLayout(page);
    g->setContentsMargins(0, 0, 0, 0);

    auto* dds = makeSetupWidget<QGroupBox>(page, "groupBox_TransmitterDDS");
    auto* ddsForm = formOf(dds, 2, 2);
    // The numbers are minimum, maximum, step and starting value in that order. Here the value
    // equals the minimum, so the field starts at 10000.
    spinRow(ddsForm, dds, "label_StartFreq", "spinBox_StartFreq", 10000, 3000000, 1000, 10000);
    spinRow(ddsForm, dds, "label_EndFreq", "spinBox_EndFreq", 10000, 3000000, 1000, 10000);
    spinRow(ddsForm, dds, "label_PulseLen", "spinBox_PulseLen", 10, 10000, 10, 10000);
    g->addWidget(dds, 0, 0);

    auto* filter = makeSetupWidget<QGroupBox>(page, "groupBox_ReceiverFilter");
    filter->setMinimumSize(200, 120);
    auto* filterForm = formOf(filter, 4, 4);
    spinRow(filterForm, filter, "label_StartFreq_2", "spinBox_FiltStartFreq", 0, 3000000, 1000, 0);
    spinRow(filterForm, filter, "label_EndFreq_2", "spinBox_FiltEndFreq", 0, 3000000, 1000, 10000);
    spinRow(filterForm, filter, "label_FilterLength", "spinBox_FiltLength", 10, 100000, 10, 10000);
    // This row is built by hand because spinRow makes whole-number boxes. Three decimals are set
    // before the value: with the default of two, a value such as 0.125 would be rounded.
    auto* alpha = makeSetupWidget<QDoubleSpinBox>(filter, "doubleSpinBox_FiltAlphaShading");
    alpha->setDecimals(3);
    alpha->setRange(0.0, 1.0);
    alpha->setSingleStep(0.01);
    alpha->setValue(1.0);
    alpha->setReadOnly(true);
    filterForm->addRow(makeSetupWidget<QLabel>(filter, "label_AlphaShading"), alpha);
    g->addWidget(filter, 0, 1, 2, 1);

    auto* transmitter = makeSetupWidget<QGroupBox>(page, "groupBox_Transmitter");
    auto* txForm = formOf(transmitter, 2, 2);
    spinRow(txForm, transmitter, "label_DutyCycle", "spinBox_DutyCycle", 1, 16, 1, 10);
    // The list index is a position and not a voltage: index 0 is "Off" and index 3 is "6V".
    // Inserting or moving an entry changes what a stored index selects.
    comboRow(txForm, transmitter, "label_Voltage", "comboBox_Voltage", {"Off", "2V", "3V", "6V", "12V", "20V"});
    g->addWidget(transmitter, 1, 0);

    auto* phase = makeSetupWidget<QGroupBox>(page, "groupBox_Phase");
    auto* phaseForm = formOf(phase, 2, 2);
    spinRow(phaseForm, phase, "label_Limit", "spinBox_Limit", 0, 255, 1, 255);
    spinRow(phaseForm, phase, "label_Scaler", "spinBox_Scaler", 0, 255, 1, 255);
    g->addWidget(phase, 2, 0);

    auto* receiver = makeSetupWidget<QGroupBox>(page, "groupBox_Receiver");
    receiver->setMinimumSize(200, 136);
    auto* rxForm = formOf(receiver, 4, 4);
    // The starting value of 80 lies inside the range of all five rows, so none of them is clamped.
    // The narrowest, 0 to 100, and the one that starts at 10 both contain it.
    spinRow(rxForm, receiver, "label_Threshold", "spinBox_Threshold", 0, 100, 1, 80);
    spinRow(rxForm, receiver, "label_RxDetWidth", "spinBox_RxDetWidth", 0, 60000, 1, 80);
    spinRow(rxForm, receiver, "label_RxDetOffset", "spinBox_RxDetOffset", -1000, 1000, 1, 80);
    spinRow(rxForm, receiver, "label_RSSIOffset", "spinBox_RSSIOffset", 0, 200, 1, 80);
    spinRow(rxForm, receiver, "label_TVGSlope", "spinBox_TVGSlope", 10, 300, 1, 80);
    g->addWidget(receiver, 2, 1, 2, 1);

    auto* gain = makeSetupWidget<QGroupBox>(page, "groupBox_Gain");
    auto* gainForm = formOf(gain, 2, 2);
    // The entries are texts with uneven steps between them, so the gain cannot be computed from
    // the index: index 1 reads "2.9" and index 3 "11.8".
    comboRow(gainForm, gain, "label_ADCGain", "comboBox_ADCGain", {"0", "2.9", "5.8", "11.8", "14.8", "17.5", "19.5"});
    spinRow(gainForm, gain, "label_XdcrNetGain", "spinBox_XdcrNetGain", 50, 80, 1, 80);
    g->addWidget(gain, 3, 0);
    return page;
}

// Two groups side by side in a wrapper widget. The wrapper has no object name, so it can be
// reached through the returned pointer or as the parent of the groups.
QWidget* buildControlsAndInfo(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* controls = makeSetupWidget<QGroupBox>(row, "groupBox_Controls");
    controls->setMinimumSize(200, 70);
    auto* cg = new QGridLayout(controls);
    // Rows and columns of this table are rows and columns on screen, and the position also decides
    // below which boxes start enabled. Moving a name therefore changes more than its place.
    const char* flags[3][2] = {{"checkBox_HasMotor", "checkBox_DualFilter"},
                               {"checkBox_HalfDuplex", "checkBox_DisableAutoComms"},
                               {"checkBox_HasAttitude", "checkBox_HasCOMV6"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) {
            auto* box = makeSetupWidget<QCheckBox>(controls, flags[r][c]);
            // True for the first column of the first two rows, which is Has Motor and Half Duplex.
            // Has Attitude is in the first column too, but at r = 2, so it starts disabled like
            // the whole second column.
            box->setEnabled(c == 0 && r < 2);
            // Boxes go into grid columns 1 and 2; column 0 is left empty.
            cg->addWidget(box, r, c + 1);
        }
    h->addWidget(controls);

    auto* info = makeSetupWidget<QGroupBox>(row, "groupBox_Info");
    info->setMinimumSize(150, 70);
    info->setMaximumWidth(200);
    auto* ig = new QGridLayout(info);
    const char* lines[2][2] = {{"label_SerialNo", "lineEdit_SerialNo"}, {"label_RunTime", "lineEdit_RunTime"}};
    for (int r = 0; r < 2; ++r) {
        auto* l = makeSetupWidget<QLabel>(info, lines[r][0]);
        l->setEnabled(false);
        l->setMinimumWidth(50);
        l->setMaximumWidth(60);
        ig->addWidget(l, r, 0);
        auto* e = makeSetupWidget<QLineEdit>(info, lines[r][1]);
        e->setEnabled(false);
        // Read-only is set as well as disabled, so the serial number and run time still cannot be
        // typed over if the field is enabled later, for instance to let its text be copied.
        e->setReadOnly(true);
        e->setMinimumWidth(100);
        e->setMaximumWidth(120);
        ig->addWidget(e, r, 1);
    }
    h->addWidget(info);
    return row;
}

// Starts disabled, so the user of the page has to enable the button when loading or saving is
// possible. The text beside the icon is empty until setTexts supplies it.
QToolButton* setupFileButton(QWidget* parent, const char* name, const char* icon)
{
    auto* b = makeSetupWidget<QToolButton>(parent, name);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setEnabled(false);
    return b;
}

// Both retranslate functions pass their tables through here. Parameter texts points to the first
// name and caption pair, and count is the number of pairs, not of strings. The pointer carries no
// size, so a count that is too large would read past the table.
void setTexts(QWidget* page, const char* const (*texts)[2], std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // A name without a matching control gives null, and all three casts below then fail, so
        // the pair is skipped without a message. When a caption stays empty, compare the spelling
        // in the table with the one in the builder.
        QWidget* w = page->findChild<QWidget*>(QString::fromLatin1(texts[i][0]));
        const QString text = QObject::tr(texts[i][1]);
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            group->setTitle(text);
    }
}

} // namespace

// From top to bottom the page has the radio buttons that choose a view, then a frame with the
// stacked views, the controls and info groups, the file buttons and the programming row. It
// expects a page without a layout and should run once.
void buildSetupPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* choice = makeSetupWidget<QWidget>(page, "widget_ChannelRadioButtons");
    auto* ch = new QHBoxLayout(choice);
    ch->setContentsMargins(0, 0, 0, 0);
    // The three radio buttons share the parent choice, which makes them exclude each other.
    // Channel 1 is checked to agree with the channel view that the stack opens on.
    auto* ch1 = makeSetupWidget<QRadioButton>(choice, "radioButton_ch1");
    ch1->setChecked(true);
    ch->addWidget(ch1, 0, Qt::AlignLeft);
    ch->addWidget(makeSetupWidget<QRadioButton>(choice, "radioButton_ch2"), 0, Qt::AlignLeft);
    ch->addWidget(makeSetupWidget<QRadioButton>(choice, "radioButton_v7"));
    ch->addStretch();
    v->addWidget(choice);

    auto* frame = makeSetupWidget<QFrame>(page, "frame_SetupApplyContainer");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* g = new QGridLayout(frame);
    g->setVerticalSpacing(3);
    int l = 0, t = 0, r = 0, b = 0;
    g->getContentsMargins(&l, &t, &r, &b);
    g->setContentsMargins(l, 4, r, 2);
    auto* stack = makeSetupWidget<QStackedWidget>(frame, "stackedWidget_SetupComType");
    // The order of these two calls sets the stack indices: the communication board view is 0 and
    // the channel view 1. Both channel radio buttons can share index 1, as there is one channel
    // view.
    stack->addWidget(buildComBoardPage(stack));
    stack->addWidget(buildChannelPage(stack));
    // The first page added became current by itself, so the channel view has to be selected
    // explicitly to match the checked radio button.
    stack->setCurrentIndex(1);
    g->addWidget(stack, 0, 0);
    // The grid rows used are 0, 2, 6 and 7. The rows between them are empty and take no height.
    g->addWidget(buildControlsAndInfo(frame), 2, 0);

    auto* files = new QHBoxLayout;
    files->addWidget(setupFileButton(frame, "toolButton_LoadConfigV7", ":/icons/appbar.folder.open.png"));
    files->addWidget(setupFileButton(frame, "toolButton_SaveConfigV7", ":/icons/appbar.save.png"));
    files->addStretch();
    g->addLayout(files, 6, 0);

    auto* programming = makeSetupWidget<QWidget>(frame, "widget_Programming");
    auto* ph = new QHBoxLayout(programming);
    ph->setContentsMargins(0, 0, 0, 0);
    // The leading stretch pushes the status text, the progress bar and the button to the right
    // edge, and takes up the change when the status text grows or shrinks.
    ph->addStretch();
    auto* status = makeSetupWidget<QLabel>(programming, "label_ProgramStatus");
    status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ph->addWidget(status, 0, Qt::AlignRight);
    auto* bar = makeSetupWidget<QProgressBar>(programming, "progressBar_ProgramStatus");
    bar->setMaximumWidth(65);
    bar->setValue(0);
    ph->addWidget(bar, 0, Qt::AlignRight);
    auto* apply = makeSetupWidget<QPushButton>(programming, "pushButton_ApplyChanges");
    apply->setFixedWidth(80);
    // Apply starts disabled, so code that detects a change has to enable it.
    apply->setEnabled(false);
    ph->addWidget(apply, 0, Qt::AlignRight);
    g->addWidget(programming, 7, 0);
    v->addWidget(frame);
    v->addStretch();
}

// Lists captions only. The entries of the combo boxes and the text of label_ProgramStatus are not
// in the table, so a language change leaves them as they are.
void retranslateSetupPage(QWidget* page)
{
    const char* texts[][2] = {
        {"radioButton_ch1", "Channel 1"}, {"radioButton_ch2", "Channel 2"}, {"radioButton_v7", "COMV7"},
        {"groupBox_LAN", "LAN"}, {"label_LANMode", "LAN Mode"}, {"label_IPAddress", "IP Address"},
        {"label_MacAddress", "MAC Address"}, {"groupBox_AuxMode", "Aux Port Mode"}, {"radioButton_AuxOn", "On"},
        {"radioButton_AuxOff", "Off"}, {"groupBox_BoardIDs", "Board IDs"}, {"label_brdType1", "CPU"},
        {"label_brdType2", "PSU"}, {"label_brdType3", "COM"}, {"label_brdType4", "SOAP"},
        {"groupBox_TransmitterDDS", "Transmitter DDS"}, {"label_StartFreq", "Start Frequency"},
        {"label_EndFreq", "End Frequency"}, {"label_PulseLen", "Pulse Length"},
        {"groupBox_ReceiverFilter", "Receiver Filter"}, {"label_StartFreq_2", "Start Frequency"},
        {"label_EndFreq_2", "End Frequency"}, {"label_FilterLength", "Filter Length"},
        {"label_AlphaShading", "Alpha Shading"}, {"groupBox_Transmitter", "Transmitter"},
        {"label_DutyCycle", "Duty Cycle"}, {"label_Voltage", "Voltage"}, {"groupBox_Phase", "Phase"},
        {"label_Limit", "Limit"}, {"label_Scaler", "Scaler"}, {"groupBox_Receiver", "Receiver"},
        {"label_Threshold", "Threshold"}, {"label_RxDetWidth", "Rx Det Width"}, {"label_RxDetOffset", "Rx Det Offset"},
        {"label_RSSIOffset", "RSSI Offset"}, {"label_TVGSlope", "TVG Slope"}, {"groupBox_Gain", "Gain (dB)"},
        {"label_ADCGain", "ADC Gain"}, {"label_XdcrNetGain", "Xdcr Net Gain"}, {"groupBox_Controls", "Controls"},
        {"checkBox_HasMotor", "Has Motor"}, {"checkBox_DualFilter", "Dual Filter"},
        {"checkBox_HalfDuplex", "Half Duplex"}, {"checkBox_DisableAutoComms", "Disable AutoComms"},
        {"checkBox_HasAttitude", "Has Attitude"}, {"checkBox_HasCOMV6", "Has COMV6/V7"}, {"groupBox_Info", "Info"},
        {"label_SerialNo", "Serial No."}, {"label_RunTime", "Run Time"}, {"toolButton_LoadConfigV7", "Load Config"},
        {"toolButton_SaveConfigV7", "Save Config"}, {"pushButton_ApplyChanges", "Apply"}};
    // The division gives the number of pairs and works because texts is still an array here, with
    // its size known. On a pointer, as inside setTexts, the same expression would give a wrong
    // count.
    setTexts(page, texts, sizeof(texts) / sizeof(texts[0]));
}

// Two columns of equal stretch: controls, motor and transmitter on the left, the table for both
// channels on the right, with the file buttons and the programming row below across both. Many
// names carry endings such as _2 or _3 that keep them apart from similar controls on the other
// setup page.
void buildSetupV5Page(QWidget* page)
{
    int l = 0, t = 0, r = 0, b = 0;
    auto* v = new QVBoxLayout(page);
    auto* frame = makeSetupWidget<QFrame>(page, "frame_SetupColumns");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* g = new QGridLayout(frame);
    g->setContentsMargins(4, 4, 4, 4);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);

    auto* column1 = makeSetupWidget<QWidget>(frame, "widget_SetupColumn1");
    auto* c1 = new QVBoxLayout(column1);
    c1->setContentsMargins(0, 0, 0, 0);
    auto* controls = makeSetupWidget<QGroupBox>(column1, "groupBox_ControlsV5");
    auto* cf = formOf(controls, 6, 6);
    // Loosens the spacing of 1 that formOf has set, as this group has few rows.
    cf->setVerticalSpacing(6);
    for (const char* name : {"checkBox_HasMotor_2", "checkBox_HasAuxOrCompass", "checkBox_HalfDuplex_2",
                             "checkBox_AuxComm1Sec"})
        cf->addRow(makeSetupWidget<QCheckBox>(controls, name));
    // The four check boxes have already filled rows 0 to 3, so comboRow finds a row count of 4 and
    // does not apply its minimum label width here.
    comboRow(cf, controls, "label_StartFreq_3", "comboBox_BoardRev",
             {"DF3", "BG3", "BG4", "TQ4", "DF4", "DF4-RVL", "DF5", "DF5-NOX", "GEN"});
    c1->addWidget(controls);

    auto* motor = makeSetupWidget<QGroupBox>(column1, "groupBox_Motor");
    auto* mf = formOf(motor, 6, 6);
    mf->setVerticalSpacing(2);
    auto* heads = makeSetupWidget<QWidget>(motor, "widget_MotorLabels");
    auto* hh = new QHBoxLayout(heads);
    hh->setSpacing(2);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->addWidget(makeSetupWidget<QLabel>(heads, "label_Pan"));
    hh->addWidget(makeSetupWidget<QLabel>(heads, "label_Tilt"));
    // The null label leaves the label column empty, so the Pan and Tilt headings stand above the
    // fields. The cast is needed to choose the overload that takes a widget as label, as a bare
    // nullptr could also match the string one.
    mf->addRow(static_cast<QWidget*>(nullptr), heads);
    struct MotorRow {
        const char* label;
        const char* widget;
        const char* pan;
        const char* tilt;
        int maximum;
    };
    // The two names after the row's widget are the pan and the tilt box, which share the row's
    // maximum. The minimum is 0 for every row.
    const MotorRow rows[] = {{"label_StartFreq_4", "widget_MotorSteps", "spinBox_SpRPan", "spinBox_SpRTilt", 9999},
                             {"label_EndFreq_4", "widget_MotorSpeed", "spinBox_SpdPan", "spinBox_SpdTilt", 9999},
                             {"label_FilterLength_2", "widget_MotorLL", "spinBox_LLPan", "spinBox_LLTilt", 6400},
                             {"label_AlphaShading_2", "widget_MotorRL", "spinBox_RLPan", "spinBox_RLTilt", 6400},
                             {"label_MotorGain", "widget_MotorGain", "spinBox_GainPan", "spinBox_GainTilt", 100}};
    for (const MotorRow& row : rows) {
        auto* l = makeSetupWidget<QLabel>(motor, row.label);
        // The headings already occupy row 0, so the first row with a label is met at a count of 1,
        // not 0 as in spinRow.
        if (mf->rowCount() == 1)
            l->setMinimumWidth(70);
        auto* pair = makeSetupWidget<QWidget>(motor, row.widget);
        auto* ph = new QHBoxLayout(pair);
        ph->setSpacing(2);
        ph->setContentsMargins(0, 0, 0, 0);
        // Pan before tilt, in the same order as the headings above. The equal spacing and zero
        // margins of both rows keep boxes and headings lined up.
        for (const char* name : {row.pan, row.tilt}) {
            auto* s = makeSetupWidget<QSpinBox>(pair, name);
            s->setRange(0, row.maximum);
            s->setReadOnly(true);
            ph->addWidget(s);
        }
        mf->addRow(l, pair);
    }
    c1->addWidget(motor);

    auto* transmitter = makeSetupWidget<QGroupBox>(column1, "groupBox_Transmitter2");
    auto* tf = formOf(transmitter, 6, 6);
    spinRow(tf, transmitter, "label_CFStart", "spinBox_CFStart", 0, 15, 1, 0);
    spinRow(tf, transmitter, "label_CFEnd", "spinBox_CFEnd", 0, 15, 1, 0);
    spinRow(tf, transmitter, "label_CFOpCycles", "spinBox_CFOpCycles", 0, 15, 1, 0);
    // spinRow returns nothing, so the boxes are fetched by name. The lookup succeeds because the
    // rows were added just above; renaming one there means renaming it here too.
    for (const char* name : {"spinBox_CFEnd", "spinBox_CFOpCycles"})
        transmitter->findChild<QSpinBox*>(QString::fromLatin1(name))->setMinimumWidth(50);
    // The entries are not in ascending order: 48V comes first at index 0 and 12V follows at index
    // 1. Sorting them would change the meaning of every index.
    comboRow(tf, transmitter, "label_TxVolts", "comboBox_TxVolts", {"48V", "12V", "18V", "24V", "36V"});
    c1->addWidget(transmitter);
    g->addWidget(column1, 0, 0);

    auto* column2 = makeSetupWidget<QWidget>(frame, "widget_SetupColumn2");
    auto* c2 = new QVBoxLayout(column2);
    c2->setContentsMargins(0, 0, 0, 0);
    auto* table = makeSetupWidget<QGroupBox>(column2, "groupBox_TransmitReceive");
    auto* tg = new QGridLayout(table);
    tg->setVerticalSpacing(2);
    tg->getContentsMargins(&l, &t, &r, &b);
    tg->setContentsMargins(l, 2, r, 2);
    // The corner above the row captions. It is not in the caption table, so it stays empty, while
    // the next two labels become the headings "Chan 0" and "Chan 1".
    tg->addWidget(makeSetupWidget<QLabel>(table, "label"), 1, 0);
    tg->addWidget(makeSetupWidget<QLabel>(table, "label_2"), 1, 1);
    tg->addWidget(makeSetupWidget<QLabel>(table, "label_3"), 1, 2);
    struct TableRow {
        int row;
        const char* label;
        const char* box;   // without the channel digit
        int minimum, maximum;
    };
    // The first number is the grid row. Rows 4 and 5 are not used and take no height, so the sixth
    // row follows directly after the third on screen.
    const TableRow tableRows[] = {
        {2, "label_Threshold_2", "spinBox_PRFCal", 0, 65536}, {3, "label_RxDetWidth_2", "spinBox_SONCal", 0, 65536},
        {6, "label_RxDetOffset_2", "spinBox_TxF", 0, 3000},   {7, "label_RSSIOffset_2", "spinBox_RxF", 0, 3000},
        {8, "label_TVGSlope_2", "spinBox_Slope", 0, 255},     {9, "label_4", "spinBox_POfsA", -6399, 6399},
        {10, "label_5", "spinBox_TOfsA", -6399, 6399},        {11, "label_6", "spinBox_TypeA", 0, 255},
        {12, "label_7", "spinBox_GainA", 0, 255},             {13, "label_8", "spinBox_HBmA", 0, 6400},
        {14, "label_9", "spinBox_VBmA", 0, 6400},             {15, "label_10", "spinBox_POfsB", -6399, 6399},
        {16, "label_11", "spinBox_TOfsB", -6399, 6399},       {17, "label_12", "spinBox_TypeB", 0, 255},
        {18, "label_13", "spinBox_GainB", 0, 255},            {19, "label_14", "spinBox_HBmB", 0, 6400},
        {20, "label_15", "spinBox_VBmB", 0, 6400},            {21, "label_16", "spinBox_ADLow", 0, 255}};
    for (const TableRow& row : tableRows) {
        tg->addWidget(makeSetupWidget<QLabel>(table, row.label), row.row, 0);
        for (int channel = 0; channel < 2; ++channel) {
            // The channel digit completes the name: "spinBox_TxF" gives spinBox_TxF0 in column 1
            // and spinBox_TxF1 in column 2. The array is a named local so that the pointer from
            // constData stays valid during the call below.
            const QByteArray name = QByteArray(row.box) + QByteArray::number(channel);
            auto* s = makeSetupWidget<QSpinBox>(table, name.constData());
            s->setRange(row.minimum, row.maximum);
            // Zero lies inside every range of the table, including those from -6399 to 6399, so no
            // box is moved to a bound.
            s->setValue(0);
            // The fixed width keeps both channel columns equally narrow whatever the range of a
            // row; five digits such as 65536 have to fit into it.
            s->setFixedWidth(50);
            s->setReadOnly(true);
            tg->addWidget(s, row.row, 1 + channel);
        }
    }
    c2->addWidget(table);
    g->addWidget(column2, 0, 1);

    auto* files = new QHBoxLayout;
    files->addWidget(setupFileButton(frame, "toolButton_LoadConfig", ":/icons/appbar.folder.open.png"));
    files->addWidget(setupFileButton(frame, "toolButton_SaveConfig", ":/icons/appbar.save.png"));
    files->addStretch();
    g->addLayout(files, 1, 0, 1, 2);

    auto* programming = makeSetupWidget<QWidget>(frame, "widget_SetupApplyRow");
    auto* ph = new QHBoxLayout(programming);
    // Keeps the style's right margin so that the Apply button does not touch the edge, and drops
    // the other three.
    ph->getContentsMargins(&l, &t, &r, &b);
    ph->setContentsMargins(0, 0, r, 0);
    ph->addStretch();
    // Starts empty and is not in the caption table, so its text comes from whoever reports the
    // programming progress.
    ph->addWidget(makeSetupWidget<QLabel>(programming, "label_ProgramStatus_2"));
    auto* bar = makeSetupWidget<QProgressBar>(programming, "progressBar_ProgramStatus_2");
    bar->setMaximumWidth(65);
    bar->setValue(0);
    ph->addWidget(bar);
    auto* apply = makeSetupWidget<QPushButton>(programming, "pushButton_ApplyChanges_3");
    apply->setFixedWidth(80);
    apply->setEnabled(false);
    ph->addWidget(apply);
    g->addWidget(programming, 2, 0, 1, 2);
    v->addWidget(frame);
    v->addStretch();
}

// Works like retranslateSetupPage, with this page's own names. Captions may repeat, as with
// "Controls" on both pages, but each name has to match one given in buildSetupV5Page. The board
// revisions and voltages in the lists are not translated.
void retranslateSetupV5Page(QWidget* page)
{
    const char* texts[][2] = {
        {"groupBox_ControlsV5", "Controls"}, {"checkBox_HasMotor_2", "Has Motor"},
        {"checkBox_HasAuxOrCompass", "Has Aux or Compass"}, {"checkBox_HalfDuplex_2", "Half Duplex"},
        {"checkBox_AuxComm1Sec", "Aux Comm 1 Sec Rate"}, {"label_StartFreq_3", "Board Rev"},
        {"groupBox_Motor", "Motor"}, {"label_Pan", "Pan"}, {"label_Tilt", "Tilt"}, {"label_StartFreq_4", "Steps/Rev"},
        {"label_EndFreq_4", "Speed"}, {"label_FilterLength_2", "LL"}, {"label_AlphaShading_2", "RL"},
        {"label_MotorGain", "Gain"}, {"groupBox_Transmitter2", "Transmitter"}, {"label_CFStart", "CFStart"},
        {"label_CFEnd", "CFEnd"}, {"label_CFOpCycles", "CFOpCycles"}, {"label_TxVolts", "TxVolts"},
        {"groupBox_TransmitReceive", "Transmit / Receive"}, {"label_2", "Chan 0"}, {"label_3", "Chan 1"},
        {"label_Threshold_2", "PRF Cal"}, {"label_RxDetWidth_2", "SON Cal"}, {"label_RxDetOffset_2", "Tx F"},
        {"label_RSSIOffset_2", "Rx F"}, {"label_TVGSlope_2", "Slope"}, {"label_4", "POfs A"}, {"label_5", "TOfs A"},
        {"label_6", "Type A"}, {"label_7", "Gain A"}, {"label_8", "HBm A"}, {"label_9", "VBm A"},
        {"label_10", "POfs B"}, {"label_11", "TOfs B"}, {"label_12", "Type B"}, {"label_13", "Gain B"},
        {"label_14", "HBm B"}, {"label_15", "VBm B"}, {"label_16", "AdLow"}, {"toolButton_LoadConfig", "Load Config"},
        {"toolButton_SaveConfig", "Save Config"}, {"pushButton_ApplyChanges_3", "Apply"}};
    setTexts(page, texts, sizeof(texts) / sizeof(texts[0]));
}

} // namespace devset
