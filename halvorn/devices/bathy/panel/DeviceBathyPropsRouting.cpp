// The bathymetric panel's routing tables: four data outputs and the
// barometer input, five combo boxes a row, every change handed whole to the model.
#include "devices/bathy/panel/DeviceBathyProps.h"

#include "framework/controller/DeviceController.h"

#include "framework/base/TextChecks.h"
#include "widgets/ComboFillers.h"
#include "widgets/TypedPortPath.h"

#include "application/widgets/ComboFill.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

namespace bathy {

namespace {

// The list position is what links a cell to its rate: the combo boxes are filled in this order and
// takeCell turns the index back through the same list, so index 5 gives 9600.
const QStringList kBauds = {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"};
// The routing entry stores the position, not the text: "UK90 STD" is format 4. Inserting or
// reordering names changes what a stored number selects.
const QStringList kOutputFormats = {"Corvale Proc", "Corvale Raw", "Duskfin Short", "Duskfin Long", "UK90 STD",
                                    "UK90 ALT",     "MB1000/HB200", "ALT1", "ALT2"};
const QStringList kInputFormats = {"Vaisala Baro", "DB2 Baro", "DQ Baro"};
// Indexed by column, and also the words takeCell looks for in an object name. A renamed entry must
// be changed there too, or edits of that column are no longer stored.
const char* const kCells[5] = {"Port", "Baud", "Mode", "Format", "Enable"};

// Null when the cell holds no widget or one that is not a combo box.
QComboBox* cell(QTableWidget* table, int row, int column)
{
    return qobject_cast<QComboBox*>(table->cellWidget(row, column));
}

// The data outputs may also go to the back end's network output.
QStringList outputPortsOf(QStringList ports)
{
    if (!ports.contains(gui::DeviceBathy::kNetworkOutputPort))
        ports << gui::DeviceBathy::kNetworkOutputPort;
    return ports;
}

} // namespace

// The ports a row's port cell offers: a data output also takes the network
// output and the path typed for it before.
QStringList DeviceBathyProps::routingPorts(const QStringList& ports, int row, bool input) const
{
    if (input)
        return ports;
    return widgets::portsWithTypedPath(outputPortsOf(ports),
                                       QString::fromStdString(m_outputs.entries[static_cast<std::size_t>(row)].port));
}

// Leaves out `keep`, the row's own current port, so that a row does not count its own choice as
// taken by another. Without a controller the list is empty.
QStringList DeviceBathyProps::portsInUse(const QString& keep)
{
    const gui::DeviceController* controller = gui::DeviceController::instance();
    QStringList inUse = controller ? controller->secondPorts() : QStringList();
    inUse.removeAll(keep);
    return inUse;
}

void DeviceBathyProps::fillRoutingPorts(QTableWidget* table, int row, bool input, const QStringList& ports)
{
    QComboBox* port = cell(table, row, 0);
    if (port)
        app::fillComboBoxNoSignals(port, routingPorts(ports, row, input), portsInUse(port->currentText()),
                                   port->currentText());
}

// Expects the row's five combo boxes to exist already. Baud, mode and format are refilled with
// signals blocked: clear() and addItems() change the current index, and the connected slot would
// then write those passing values, such as mode -1, into the routing and hand them to the model.
void DeviceBathyProps::fillRoutingRow(QTableWidget* table, int row, bool input)
{
    fillRoutingPorts(table, row, input, m_model->portList());
    {
        const QSignalBlocker blocker(cell(table, row, 1));
        cell(table, row, 1)->clear();
        cell(table, row, 1)->addItems(kBauds);
    }
    QComboBox* mode = cell(table, row, 2);
    QComboBox* format = cell(table, row, 3);
    const QSignalBlocker modeBlocker(mode);
    const QSignalBlocker formatBlocker(format);
    if (input) {
        mode->clear();
        mode->addItem(QStringLiteral("ASCII"));
        format->clear();
        format->addItems(kInputFormats);
    } else {
        fillModeCombo(mode);
        format->clear();
        format->addItems(kOutputFormats);
    }
    fillOnOffCombo(cell(table, row, 4));
}

void DeviceBathyProps::buildRoutingTables()
{
    // Loaded before any row is filled, because routingPorts reads the typed path of a data output
    // from m_outputs.
    m_outputs = m_model->outputRouting();
    m_inputs = m_model->barometerRouting();
    const auto build = [this](QTableWidget* table, int rows, const QString& prefix, bool input) {
        table->setColumnWidth(0, 75);
        table->setColumnWidth(1, 70);
        table->setColumnWidth(2, 70);
        table->setColumnWidth(4, 25);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < 5; ++column) {
                auto* combo = new QComboBox();
                // takeCell finds the entry and field from this name alone: row 1, column 1 of the
                // outputs becomes "comboBoxBaud2". It reads only the last character as the row
                // number, so rows must stay within one digit.
                combo->setObjectName(prefix + kCells[column] + QString::number(row + 1));
                // A data output may go to a port the COM table does not name.
                if (!input && column == 0)
                    widgets::acceptTypedPortPaths(combo);
                if (input)
                    connect(combo, SIGNAL(currentIndexChanged(int)), this, SLOT(TableWidgetInputItemChanged(int)));
                else
                    connect(combo, SIGNAL(currentIndexChanged(int)), this, SLOT(TableWidgetItemChanged(int)));
                table->setCellWidget(row, column, combo);
            }
        }
    };
    // All four rows get their combo boxes now, but rows 2 and 3 are filled only when
    // on_toolButton_AddRow_clicked reveals them.
    build(m_ui->tableWidget_DataOutput, 4, QStringLiteral("comboBox"), false);
    m_ui->tableWidget_DataOutput->setRowHidden(2, true);
    m_ui->tableWidget_DataOutput->setRowHidden(3, true);
    fillRoutingRow(m_ui->tableWidget_DataOutput, 0, false);
    fillRoutingRow(m_ui->tableWidget_DataOutput, 1, false);
    build(m_ui->tableWidget_DataInput, 1, QStringLiteral("comboBoxInput"), true);
    fillRoutingRow(m_ui->tableWidget_DataInput, 0, true);
    showOutputRouting();
    showInputRouting();
}

// Signals are not blocked here, so a cell whose index changes runs TableWidgetItemChanged at once,
// which writes m_outputs and calls the model. The entry is therefore copied first, so the values
// being shown stay fixed. Hidden rows are skipped, as their cells may not be filled yet.
void DeviceBathyProps::showOutputRouting()
{
    QTableWidget* table = m_ui->tableWidget_DataOutput;
    for (int row = 0; row < 4; ++row) {
        if (table->isRowHidden(row) || !cell(table, row, 0))
            continue;
        const RuzI4Viz::RemV4OutputConfig entry = m_outputs.entries[static_cast<std::size_t>(row)];
        cell(table, row, 4)->setCurrentIndex(entry.enabled ? 1 : 0);
        // Chosen by its entry: the cell takes typed text, so setting its text would not choose.
        const int port = cell(table, row, 0)->findText(QString::fromStdString(entry.port),
                                                       Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A port missing from the list gives -1, and the cell keeps its present choice.
        if (port >= 0)
            cell(table, row, 0)->setCurrentIndex(port);
        cell(table, row, 1)->setCurrentText(QString::number(entry.baudRate));
        cell(table, row, 2)->setCurrentIndex(entry.outputMode);
        cell(table, row, 3)->setCurrentIndex(entry.outputFormat);
    }
}

void DeviceBathyProps::showInputRouting()
{
    QTableWidget* table = m_ui->tableWidget_DataInput;
    if (!cell(table, 0, 0))
        return;
    const RuzI4Viz::RemV4OutputConfig entry = m_inputs.entries[0];
    cell(table, 0, 4)->setCurrentIndex(entry.enabled ? 1 : 0);
    if (cell(table, 0, 0)->count() > 0)
        cell(table, 0, 0)->setCurrentText(QString::fromStdString(entry.port));
    cell(table, 0, 1)->setCurrentText(QString::number(entry.baudRate));
    cell(table, 0, 2)->setCurrentIndex(entry.outputMode);
    cell(table, 0, 3)->setCurrentIndex(entry.outputFormat);
}

namespace {

// The entry the sender's row names, changed as its cell says.
void takeCell(QObject* sender, int idx, RemV4Routing& routing)
{
    auto* combo = qobject_cast<QComboBox*>(sender);
    if (!combo)
        return;
    const QString name = combo->objectName();
    if (name.isEmpty() || !name.back().isDigit())
        return;
    const int n = name.back().digitValue();
    // Names count rows from 1 and entries from 0. For "comboBoxBaud2" with idx 7, n is 2 and
    // entries[1] gets kBauds[7], 19200, by way of validBaudRate.
    if (n < 1 || n > 4)
        return;
    RuzI4Viz::RemV4OutputConfig& entry = routing.entries[static_cast<std::size_t>(n - 1)];
    // An index outside the list stores an empty port, or passes 0 to validBaudRate. Mode and
    // format take the index unchecked, -1 included.
    if (name.contains(QStringLiteral("Enable")))
        entry.enabled = idx == 1;
    else if (name.contains(QStringLiteral("Port")))
        entry.port = idx >= 0 && idx < combo->count() ? combo->itemText(idx).toStdString() : std::string();
    else if (name.contains(QStringLiteral("Baud")))
        entry.baudRate = gui::validBaudRate(idx >= 0 && idx < kBauds.size() ? kBauds[idx].toInt() : 0);
    else if (name.contains(QStringLiteral("Mode")))
        entry.outputMode = idx;
    else if (name.contains(QStringLiteral("Format")))
        entry.outputFormat = idx;
}

} // namespace

// sender() is set only while a signal is being delivered. On a direct call takeCell changes
// nothing, yet the model still receives the whole routing.
void DeviceBathyProps::TableWidgetItemChanged(int idx)
{
    takeCell(sender(), idx, m_outputs);
    m_model->onSetRemV4Output(m_outputs);
}

void DeviceBathyProps::TableWidgetInputItemChanged(int idx)
{
    takeCell(sender(), idx, m_inputs);
    m_model->onSetBaroInput(m_inputs);
}

void DeviceBathyProps::on_toolButton_AddRow_clicked()
{
    QTableWidget* table = m_ui->tableWidget_DataOutput;
    // Reveals one row per click, 2 before 3. The row must be visible before showOutputRouting,
    // which would otherwise skip it.
    for (int row : {2, 3}) {
        if (table->isRowHidden(row)) {
            table->setRowHidden(row, false);
            fillRoutingRow(table, row, false);
            break;
        }
    }
    showOutputRouting();
}

void DeviceBathyProps::on_toolButton_DeleteRow_clicked()
{
    QTableWidget* table = m_ui->tableWidget_DataOutput;
    // The reverse order of adding, so the last visible extra row goes first; rows 0 and 1 are
    // never hidden here. The entry stays in m_outputs and is shown again when the row returns.
    for (int row : {3, 2}) {
        if (!table->isRowHidden(row)) {
            table->setRowHidden(row, true);
            return;
        }
    }
}

} // namespace bathy
