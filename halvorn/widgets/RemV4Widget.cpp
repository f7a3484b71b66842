/*
 * Edits a routing through a grid of combo boxes and reports it with signals. setRouting copies the
 * caller's routing, builds the boxes for the rows in use and loads them; after that a box change
 * arrives in TableWidgetItemChanged, which finds row and column from the box's object name,
 * updates the slot in m_routing and normally ends in emitState. Fills that must not count as a
 * choice block the box's signals, while showRouting leaves them open so that the same rules run on
 * loaded values. Until the first setRouting there are no boxes, and box returns null.
 */
#include "widgets/RemV4Widget.h"

#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "framework/base/TextChecks.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>

namespace widgets {

namespace {

const QString kNone = QStringLiteral("<None>");
const QString kUdp = QStringLiteral("UDP");
const QString kTargetImages = QStringLiteral("TgtImgRec");
const QString kPkrvtr = QStringLiteral("$PKRVTR");
constexpr int kPkrvtrFormat = 1;
// Kept in a slot's commsMode: choosing a port sets UDP or serial, and for an imaging sonar
// choosing a format sets serial or images, so the later edit decides.
constexpr int kCommsUdp = 1;
constexpr int kCommsSerial = 3;
constexpr int kCommsImages = 6;
constexpr int kModeAscii = 0;
constexpr int kModeBinary = 2;

// The position in this list is the outputMode number, so Binary is 2 even where a box offers it as
// its only entry.
const QStringList& modeNameList()
{
    static const QStringList names{"ASCII", "Hex", "Binary", "CSV"};
    return names;
}

const QStringList& baudRates()
{
    static const QStringList rates{"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"};
    return rates;
}

const char* const kColumnNames[] = {"Port", "Baud", "Mode", "Format", "Enable"};

void fillNoSignals(QComboBox* box, const QStringList& items)
{
    // Clearing and refilling would otherwise emit currentIndexChanged and run
    // TableWidgetItemChanged on a half-filled row. The earlier blocking state is put back, so a
    // box that was already silent stays silent.
    const bool blocked = box->blockSignals(true);
    box->clear();
    box->addItems(items);
    box->blockSignals(blocked);
}

} // namespace

// A slot's outputFormat is the position in the returned list, so the order of the names carries
// meaning. For an imaging sonar $PKRVTR has to stay second to match kPkrvtrFormat.
QStringList outputFormatNames(int kind, bool pkrvtrAllowed)
{
    switch (kind) {
    case RemV4Widget::kindPositioning:
        return {"Proc XYZ", "Raw XYZ", "TP-2EC", "HPR 300P", "HPR 410", "$RATTM", "$GPGGA", "$GPGLL", "$GPRMC",
                "$PSIMSSB", "$GPDBT", "$TINAV"};
    case RemV4Widget::kindPositioningShort:
        return {"TP-2EC", "HPR 300P", "$GPGGA", "$GPGLL", "$GPRMC", "$PSIMSSB"};
    case RemV4Widget::kindAltimeter:
        return {"Corvale Proc", "Corvale Raw", "Duskfin Short", "Duskfin Long", "UK90 STD", "UK90 ALT", "MB1000/HB200",
                "ALT1", "ALT2"};
    case RemV4Widget::kindBarometer:
        return {"Vaisala Baro", "DB2 Baro", "DQ Baro"};
    case RemV4Widget::kindImagingSonar:
        return pkrvtrAllowed ? QStringList{kTargetImages, kPkrvtr} : QStringList{kTargetImages};
    default:
        return {};
    }
}

RemV4Widget::RemV4Widget(QWidget* parent) : QWidget(parent)
{
    // Needed for the routing to travel through queued connections.
    qRegisterMetaType<devset::OutputRouting>();
    setObjectName("RemV4Widget");
    setWindowTitle(tr("Form"));
    resize(440, 138);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_table = new QTableWidget(maxRows, columnCount, this);
    m_table->setObjectName("tableWidget_DataOutput");
    m_table->setGeometry(0, 0, 438, 131);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_table->horizontalHeader()->setMinimumSectionSize(40);
    m_table->horizontalHeader()->setDefaultSectionSize(80);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->verticalHeader()->setMinimumSectionSize(22);
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_table->setHorizontalHeaderLabels({tr("Port"), tr("Baud"), tr("Mode"), tr("Format"), tr("Enabled")});

    m_routing.leadByte = 0;
    for (devset::OutputSlot& slot : m_routing.entries) {
        slot.baudRate = 115200;
        slot.outputMode = kModeBinary;
        slot.commsMode = kCommsImages;
        slot.flag = true;
        slot.setting = 34;
        slot.addressMask = 0x00FFFFFFu;   // 255.255.255.0
        slot.secondUdpPort = 52905;
        slot.udpPort = 52904;
        slot.imageCompression = 1;
    }
}

void RemV4Widget::setPortNames(const QStringList& comPorts, const QStringList& portsInUse)
{
    m_comPorts = comPorts;
    m_portsInUse = portsInUse;
}

QComboBox* RemV4Widget::box(int row, Column column) const
{
    // The range test comes first; a cell without a box also ends in null, since qobject_cast
    // passes null through.
    if (row < 0 || row >= maxRows || column < 0 || column >= columnCount)
        return nullptr;
    return qobject_cast<QComboBox*>(m_table->cellWidget(row, column));
}

QString RemV4Widget::currentText(int row, Column column) const
{
    const QComboBox* b = box(row, column);
    return b ? b->currentText() : QString();
}

void RemV4Widget::fillPortBox(int row, bool forceUdp)
{
    QStringList names = m_comPorts;
    // UDP is offered only beside target images. While setRouting builds a row the Format box is
    // still empty, and forceUdp then stands in for it.
    if (forceUdp || currentText(row, columnFormat) == kTargetImages)
        names << kUdp;
    const devset::OutputSlot& slot = m_routing.entries[static_cast<std::size_t>(row)];
    const QString port = QString::fromStdString(slot.port);
    // A slot can mean UDP through commsMode alone: with an empty or kNone port and commsMode 1 the
    // box shows UDP.
    const QString current = ((port.isEmpty() || port == kNone) && slot.commsMode == kCommsUdp) ? kUdp : port;
    QStringList inUse = m_portsInUse;
    // The shared port does not count as taken while sharing is on, because a PKRVTR output may
    // join it.
    if (m_sharedPortSet && !m_sharedPort.isEmpty())
        inUse.removeAll(m_sharedPort);
    app::fillComboBoxNoSignals(box(row, columnPort), names, inUse, current);
}

void RemV4Widget::fillBaudBox(int row, bool withRates)
{
    fillNoSignals(box(row, columnBaud), withRates ? baudRates() : QStringList());
}

bool RemV4Widget::setRouting(int kind, int rowCount, devset::OutputRouting& routing, bool pkrvtrAllowed,
                             const QString& sharedPort, int sharedBaud)
{
    m_sharedPort = sharedPort;
    m_sharedPortSet = !sharedPort.isEmpty();
    m_pkrvtrAllowed = pkrvtrAllowed;

    bool changed = false;
    // The new rate is written to the caller's routing before the copy below, so both hold the same
    // rates. When the shared rate goes from 9600 to 19200, a PKRVTR slot with a port at 9600
    // becomes 19200 and the call returns true.
    if (m_sharedPortSet && sharedBaud != m_sharedBaud) {
        for (int r = 0; r < m_rowCount; ++r) {
            devset::OutputSlot& slot = routing.entries[static_cast<std::size_t>(r)];
            if (slot.outputFormat == kPkrvtrFormat && slot.port != kNone.toStdString() && slot.baudRate != sharedBaud) {
                slot.baudRate = sharedBaud;
                changed = true;
            }
        }
    }
    m_sharedBaud = sharedBaud;
    m_routing = routing;
    m_kind = kind;
    if (rowCount >= 0 && rowCount < maxRows)
        m_rowCount = rowCount;

    m_modeNames = kind == kindImagingSonar ? QStringList{"Binary"} : (kind >= 0 && kind < kindImagingSonar ? modeNameList() : QStringList());
    m_formatNames = outputFormatNames(kind, pkrvtrAllowed);
    for (int r = 0; r < maxRows; ++r) {
        for (int c = 0; c < columnCount; ++c)
            m_table->removeCellWidget(r, c);
        m_table->setRowHidden(r, kind == kindImagingSonar && r >= m_rowCount);
    }
    const int widths[] = {75, 70, 70, 100, 95};
    for (int c = 0; c < columnCount; ++c)
        m_table->setColumnWidth(c, widths[c]);

    for (int r = 0; r < m_rowCount; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            auto* combo = new QComboBox;
            // The name is how TableWidgetItemChanged finds the cell: column name plus row counted
            // from 1, so Baud2 is row index 1. Only the last digit is read, which suffices for up
            // to 9 rows.
            combo->setObjectName(QString::fromLatin1(kColumnNames[c]) + QString::number(r + 1));
            connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    &RemV4Widget::TableWidgetItemChanged);
            m_table->setCellWidget(r, c, combo);
        }
        devset::OutputSlot& slot = m_routing.entries[static_cast<std::size_t>(r)];
        if (slot.outputFormat == 0 && kind == kindImagingSonar) {
            // Target images cannot go to a serial port, so any port but UDP is replaced before the
            // Port box is filled.
            if (slot.port != kUdp.toStdString())
                slot.port = kNone.toStdString();
            fillPortBox(r, true);
            fillBaudBox(r, false);
        } else {
            fillPortBox(r, false);
            fillBaudBox(r, true);
        }
        fillNoSignals(box(r, columnMode), m_modeNames);
        fillNoSignals(box(r, columnFormat), m_formatNames);
        fillNoSignals(box(r, columnEnable), {tr("Off"), tr("On")});
    }
    showRouting();
    emitState();
    return changed;
}

// With the boxes' signals open: each box that changes runs the slot as if the
// user had chosen it.
void RemV4Widget::showRouting()
{
    for (int r = 0; r < m_rowCount; ++r) {
        devset::OutputSlot& slot = m_routing.entries[static_cast<std::size_t>(r)];
        const QString port = QString::fromStdString(slot.port);
        box(r, columnPort)->setCurrentText(((port.isEmpty() || port == kNone) && slot.commsMode == kCommsUdp) ? kUdp : port);
        if (slot.port == m_sharedPort.toStdString())
            slot.baudRate = m_sharedBaud;
        box(r, columnBaud)->setCurrentText(QString::number(slot.baudRate));

        QComboBox* mode = box(r, columnMode);
        for (int i = 0; i < mode->count(); ++i) {
            // Compared by name and not by index: an imaging sonar's lone Binary is entry 0 in the
            // box but mode 2 in the slot.
            if (std::max(0, modeNameList().indexOf(mode->itemText(i))) == slot.outputMode) {
                mode->setCurrentIndex(i);
                break;
            }
        }
        int format = slot.outputFormat;
        if (format == kPkrvtrFormat && !m_pkrvtrAllowed)
            format = 0;
        QComboBox* formatBox = box(r, columnFormat);
        if (format >= 0 && format < formatBox->count())
            formatBox->setCurrentIndex(format);
        // Set last, since the box stays Off while port and format load and onPortChanged refuses
        // only rows that are On. Switching On then checks the finished pair of port and format.
        box(r, columnEnable)->setCurrentIndex(slot.enabled ? 1 : 0);
        box(r, columnEnable)->setEnabled(true);
    }
}

void RemV4Widget::refreshRows()
{
    // The refill takes the current port from the slot; rows without boxes are passed over, so a
    // call before the first setRouting does nothing.
    for (int r = 0; r < m_rowCount; ++r)
        if (box(r, columnPort))
            fillPortBox(r, false);
}

void RemV4Widget::TableWidgetItemChanged(int idx)
{
    // A box that has just been emptied reports -1, which is no choice.
    if (idx < 0)
        return;
    auto* combo = qobject_cast<QComboBox*>(sender());
    const QString name = combo ? combo->objectName() : QString();
    const int row = !name.isEmpty() && name.back().isDigit() ? name.back().digitValue() - 1 : -1;
    // Only the boxes of the rows in use name a slot.
    if (row >= 0 && row < m_rowCount && box(row, columnPort)) {
        m_routing.activeSlot = row;
        devset::OutputSlot& slot = m_routing.entries[static_cast<std::size_t>(row)];
        if (name.contains("Enable")) {
            onEnableChanged(row, idx);
        } else if (name.contains("Port")) {
            if (!onPortChanged(row, idx))
                return;   // refused: switching the row Off has reported already
        } else if (name.contains("Baud")) {
            slot.baudRate = gui::validBaudRate(combo->currentText().toInt());
            // A new rate on the shared port becomes the shared rate, which other rows take up when
            // they are moved to that port.
            if (m_sharedPortSet && slot.port == m_sharedPort.toStdString())
                m_sharedBaud = slot.baudRate;
        } else if (name.contains("Mode")) {
            slot.outputMode = std::max(0, modeNameList().indexOf(combo->currentText()));
        } else if (name.contains("Format")) {
            onFormatChanged(row, idx);
        }
    }
    emitState();
}

void RemV4Widget::onEnableChanged(int row, int idx)
{
    devset::OutputSlot& slot = m_routing.entries[static_cast<std::size_t>(row)];
    slot.enabled = idx == 1;
    if (!slot.enabled)
        return;
    const QString port = currentText(row, columnPort);
    const QString format = currentText(row, columnFormat);
    // PKRVTR needs a serial port and target images need UDP; a row at kNone passes, so it can be
    // switched On before its port is chosen.
    if (port == kUdp && format == kPkrvtr)
        refuse(row, udpRefusal());
    else if (port != kUdp && port != kNone && format == kTargetImages)
        refuse(row, serialRefusal());
}

bool RemV4Widget::onPortChanged(int row, int idx)
{
    devset::OutputSlot& slot = m_routing.entries[static_cast<std::size_t>(row)];
    // The index is resolved against the names fillPortBox starts from. With kNone and COM1 as
    // ports, index 2 is UDP for target images; an index past the end falls back to the first name.
    QStringList names = m_comPorts;
    if (currentText(row, columnFormat) == kTargetImages)
        names << kUdp;
    if (names.isEmpty())
        return true;
    const QString name = idx < names.size() ? names.at(idx) : names.first();
    const bool on = currentText(row, columnEnable) == tr("On");
    const QString format = currentText(row, columnFormat);
    if (name == kUdp) {
        if (on && format == kPkrvtr) {
            refuse(row, udpRefusal());
            return false;
        }
        slot.commsMode = kCommsUdp;
        fillBaudBox(row, false);
    } else {
        if (name != kNone && on && format == kTargetImages) {
            refuse(row, serialRefusal());
            return false;
        }
        // Also set for kNone, because kNone together with the UDP mode would be shown as UDP.
        slot.commsMode = kCommsSerial;
        fillBaudBox(row, true);
    }
    // Stored only after the refusals above, since refuse reads the old port from the slot to put
    // the box back.
    slot.port = name.toStdString();
    if (m_sharedPortSet && name == m_sharedPort)
        slot.baudRate = m_sharedBaud;
    if (name != kUdp)
        app::setComboTextNoSignals(box(row, columnBaud), QString::number(slot.baudRate));
    return true;
}

void RemV4Widget::onFormatChanged(int row, int idx)
{
    devset::OutputSlot& slot = m_routing.entries[static_cast<std::size_t>(row)];
    slot.outputFormat = idx;
    // The rules below are those of the imaging sonar's two formats (target
    // images, PKRVTR sentence); other kinds keep their mode, rate and port.
    if (m_kind != kindImagingSonar) {
        box(row, columnEnable)->setEnabled(true);
        return;
    }
    if (idx == kPkrvtrFormat) {
        fillNoSignals(box(row, columnMode), {"ASCII"});
        slot.outputMode = kModeAscii;
        fillBaudBox(row, true);
        if (slot.baudRate > 115200)
            slot.baudRate = 9600;
        app::setComboTextNoSignals(box(row, columnBaud), QString::number(slot.baudRate));
        // Sharing applies to PKRVTR only, so it resumes here if a shared port is known and stops
        // in the branch for target images.
        m_sharedPortSet = !m_sharedPort.isEmpty();
        fillPortBox(row, false);
        slot.commsMode = kCommsSerial;
    } else {
        // Leaving PKRVTR on COM3 at 9600 ends with mode 2, rate 115200, port kNone and commsMode
        // 6; the user then has to pick UDP as the port.
        fillNoSignals(box(row, columnMode), {"Binary"});
        // The slot's mode follows the only mode the box now offers.
        slot.outputMode = kModeBinary;
        fillBaudBox(row, idx != 0);
        if (slot.baudRate < 115200)
            slot.baudRate = 115200;
        app::setComboTextNoSignals(box(row, columnBaud), QString::number(slot.baudRate));
        if ((m_sharedPortSet && slot.port == m_sharedPort.toStdString()) || (idx == 0 && slot.port != kUdp.toStdString()))
            slot.port = kNone.toStdString();
        m_sharedPortSet = false;
        fillPortBox(row, false);
        slot.commsMode = kCommsImages;
    }
    box(row, columnEnable)->setEnabled(true);
}

// The row keeps its port and is switched Off; switching it Off runs the slot
// for the Enable box, which reports the routing.
void RemV4Widget::refuse(int row, const QString& text)
{
    devset::OutputSlot& slot = m_routing.entries[static_cast<std::size_t>(row)];
    const QString port = QString::fromStdString(slot.port);
    // The Port box shows the port the slot kept, so table and routing agree.
    app::setComboTextNoSignals(box(row, columnPort),
                               ((port.isEmpty() || port == kNone) && slot.commsMode == kCommsUdp) ? kUdp : port);
    showRefusal(text);
    slot.enabled = false;
    // The box stands at On whenever a refusal is raised, so index 0 is a real change and its
    // signal fires.
    box(row, columnEnable)->setCurrentIndex(0);
}

QString RemV4Widget::serialRefusal()
{
    return tr("Serial output is not currently avalaible for this Format, select UDP or change Format...");
}

QString RemV4Widget::udpRefusal()
{
    return tr("UDP output is not currently available for this Format, select a COM Port or change Format...");
}

void RemV4Widget::showRefusal(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, tr("Unsupported Selection"), text, QMessageBox::Ok);
    box.exec();
}

void RemV4Widget::emitState()
{
    bool pkrvtr = false;
    int udpRow = -1;
    for (int r = 0; r < m_rowCount; ++r) {
        pkrvtr = pkrvtr || currentText(r, columnFormat) == kPkrvtr;
        // The first UDP row alone decides what setUDPEnabled reports. With row 0 on COM1 and row 1
        // on UDP but Off, udpRow is 1 and false is sent; without a UDP row setUDPEnabled is not
        // sent at all.
        if (udpRow < 0 && currentText(r, columnPort) == kUdp)
            udpRow = r;
    }
    emit displayPKRVTR(pkrvtr);
    if (udpRow >= 0)
        emit setUDPEnabled(currentText(udpRow, columnEnable) == tr("On"));
    emit displayUDPPort(udpRow >= 0);
    emit setRemV4Output(m_routing);
}

} // namespace widgets
