// The positioning system's panel: the IO tab's data outputs.
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"
#include "devices/positioning/panel/nav/NavPropsHelpers.h"

#include "devices/positioning/panel/PanelTexts.h"
#include "devices/positioning/panel/nav/NavPanelRules.h"

#include "devices/positioning/geometry/UnitFix.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/TextChecks.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"
#include "opengl/graph/DeviceZephalNavDiagnosticsGraphRenderer.h"
#include "opengl/widget/GLWidget.h"
#include "widgets/ColourButton.h"
#include "widgets/IpAddressWidget.h"
#include "widgets/TypedPortPath.h"

#include "application/cmdline/RunModes.h"
#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/ComboFill.h"
#include "application/widgets/NoSignals.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"
#include "devicesettings/ZephalNavSettings.h"
#include "resources/ResourceImages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace gui {

using namespace navprops;

// ---- IO: the data outputs.

bool DeviceZephalNavProps::rowShown(int row) const { return !m_outputTable->isRowHidden(row); }

QComboBox* DeviceZephalNavProps::outputCombo(int row, int column) const
{
    return row >= 0 && row < 4 && column >= 0 && column < 5
               ? m_outputCombos[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]
               : nullptr;
}

// The port a row's cell has chosen; text being typed into it is no choice yet.
QString DeviceZephalNavProps::chosenPort(int row) const
{
    const QComboBox* box = outputCombo(row, 0);
    return box && box->currentIndex() >= 0 ? box->itemText(box->currentIndex()) : QString();
}

void DeviceZephalNavProps::buildOutputTable()
{
    const int widths[] = {75, 70, 85, -1, 25};
    for (int c = 0; c < 5; ++c)
        if (widths[c] > 0)
            m_outputTable->setColumnWidth(c, widths[c]);
    const char* kinds[] = {"Port", "Baud", "Mode", "Format", "Enable"};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            auto* box = new QComboBox(m_outputTable);
            box->setObjectName(QStringLiteral("comboBox%1%2").arg(QLatin1String(kinds[c])).arg(r + 1));
            m_outputCombos[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = box;
            m_outputTable->setCellWidget(r, c, box);
            // An output may go to a port the COM table does not name.
            if (c == 0)
                widgets::acceptTypedPortPaths(box);
            connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                    &DeviceZephalNavProps::TableWidgetItemChanged);
        }
    m_outputTable->setRowHidden(2, true);
    m_outputTable->setRowHidden(3, true);
    for (int r = 0; r < 2; ++r)
        fillOutputRow(r);
    m_ports = m_device->ports();
    showDataOutputConfig();
}

void DeviceZephalNavProps::fillOutputRow(int row)
{
    const auto& entry = m_outputs.entries[static_cast<std::size_t>(row)];
    const auto fill = [&](int column, const QStringList& items) {
        QComboBox* box = outputCombo(row, column);
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(items);
    };
    fill(0, widgets::portsWithTypedPath(m_ports, QString::fromStdString(entry.port)));
    QStringList rates;
    if (QString::fromStdString(entry.port) != QLatin1String("UDP"))
        for (int rate : positioning::outputBaudRates())
            rates << QString::number(rate);
    fill(1, rates);
    int forced = -1;
    fill(2, positioning::modesForFormat(entry.outputFormat, forced));
    fill(3, positioning::outputFormats());
    fill(4, {tr("Off"), tr("On")});
}

void DeviceZephalNavProps::showDataOutputConfig()
{
    for (int r = 0; r < 4; ++r) {
        if (r >= 2 && !rowShown(r))
            continue;
        const auto& e = m_outputs.entries[static_cast<std::size_t>(r)];
        app::setCurrentIndexNoSignals(outputCombo(r, 4), e.enabled ? 1 : 0);
        if (outputCombo(r, 0)->count() > 0) {
            const int port = outputCombo(r, 0)->findText(QString::fromStdString(e.port));
            if (port >= 0)
                app::setCurrentIndexNoSignals(outputCombo(r, 0), port);
        }
        const int baud = outputCombo(r, 1)->findText(QString::number(validBaudRate(e.baudRate)));
        app::setCurrentIndexNoSignals(outputCombo(r, 1), baud);
        showOutputMode(r, e.outputMode);
        app::setCurrentIndexNoSignals(outputCombo(r, 3), e.outputFormat);
    }
    applyUdpRule();
}

void DeviceZephalNavProps::showOutputMode(int row, int mode)
{
    QComboBox* box = outputCombo(row, 2);
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    app::setCurrentIndexNoSignals(box, positioning::outputModeItemIndex(items, mode));
}

void DeviceZephalNavProps::readDataOutputConfig()
{
    for (int r = 0; r < 4; ++r) {
        if (r >= 2 && !rowShown(r))
            continue;
        auto& e = m_outputs.entries[static_cast<std::size_t>(r)];
        e.enabled = outputCombo(r, 4)->currentIndex() == 1;
        e.port = chosenPort(r).toStdString();
        e.baudRate = validBaudRate(outputCombo(r, 1)->currentText().toInt());
        e.outputMode = positioning::outputModeOfItem(outputCombo(r, 2)->currentText());
        e.outputFormat = outputCombo(r, 3)->currentIndex();
    }
}

void DeviceZephalNavProps::applyDataOutput(const RuzI4Viz::RemV4OutputConfig& entry, int row)
{
    m_outputs.entries[static_cast<std::size_t>(row)] = entry;
    m_device->onSetRemV4Output(m_outputs);
}

void DeviceZephalNavProps::TableWidgetItemChanged(int index)
{
    const QString name = sender() ? sender()->objectName() : QString();
    const int row = name.isEmpty() ? -1 : name.right(1).toInt() - 1;
    if (row < 0 || row > 3) {
        readDataOutputConfig();
        m_device->onSetRemV4Output(m_outputs);
        applyUdpRule();
        return;
    }
    RuzI4Viz::RemV4OutputConfig entry = m_outputs.entries[static_cast<std::size_t>(row)];
    if (name.contains(QLatin1String("Enable"))) {
        entry.enabled = index == 1;
    } else if (name.contains(QLatin1String("Port"))) {
        QComboBox* port = outputCombo(row, 0);
        entry.port = index >= 0 && index < port->count() ? port->itemText(index).toStdString() : std::string();
        QComboBox* baud = outputCombo(row, 1);
        const QSignalBlocker block(baud);
        baud->clear();
        if (entry.port == "UDP") {
            entry.commsMode = 1;
        } else {
            entry.commsMode = 3;
            for (int rate : positioning::outputBaudRates())
                baud->addItem(QString::number(rate));
            baud->setCurrentIndex(baud->findText(QString::number(validBaudRate(entry.baudRate))));
        }
    } else if (name.contains(QLatin1String("Baud"))) {
        const QList<int>& rates = positioning::outputBaudRates();
        if (index >= 0 && index < rates.size())
            entry.baudRate = validBaudRate(rates[index]);
    } else if (name.contains(QLatin1String("Mode"))) {
        entry.outputMode = positioning::outputModeOfItem(outputCombo(row, 2)->itemText(index));
    } else if (name.contains(QLatin1String("Format"))) {
        entry.outputFormat = index;
        int forced = -1;
        const QStringList modes = positioning::modesForFormat(index, forced);
        QComboBox* mode = outputCombo(row, 2);
        const QSignalBlocker block(mode);
        mode->clear();
        mode->addItems(modes);
        if (forced >= 0)
            entry.outputMode = forced;
        showOutputMode(row, entry.outputMode);
    } else {
        readDataOutputConfig();
        m_device->onSetRemV4Output(m_outputs);
        applyUdpRule();
        return;
    }
    applyDataOutput(entry, row);
    applyUdpRule();
}

void DeviceZephalNavProps::applyUdpRule()
{
    bool udp = false, udpEnabled = false;
    for (int r = 0; r < 4; ++r)
        if (chosenPort(r) == QLatin1String("UDP")) {
            udp = true;
            udpEnabled = udpEnabled || outputCombo(r, 4)->currentIndex() == 1;
        }
    auto* group = ui<QGroupBox>("groupBox_UDPSettings");
    group->setVisible(udp);
    group->setEnabled(!udpEnabled);
}

void DeviceZephalNavProps::on_toolButton_AddRow_clicked()
{
    for (int r : {2, 3})
        if (!rowShown(r)) {
            m_outputTable->setRowHidden(r, false);
            fillOutputRow(r);
            showDataOutputConfig();
            return;
        }
}

void DeviceZephalNavProps::on_toolButton_DeleteRow_clicked()
{
    for (int r : {3, 2})
        if (rowShown(r)) {
            m_outputTable->setRowHidden(r, true);
            return;
        }
}

void DeviceZephalNavProps::onHostIpEditChanged(uint address)
{
    for (auto& e : m_outputs.entries)
        e.udpHost = address;
    m_device->onSetRemV4Output(m_outputs);
}

void DeviceZephalNavProps::on_plainTextEdit_UDPPort_textChanged()
{
    auto* edit = ui<QPlainTextEdit>("plainTextEdit_UDPPort");
    QString text = edit->toPlainText();
    if (text.endsWith('\n') || text.startsWith('\n')) {
        text = text.trimmed();
        const QSignalBlocker block(edit);
        edit->setPlainText(text);
    }
    const std::uint32_t current = m_outputs.entries[0].udpPort;
    if (text.isEmpty() || text == QString::number(current))
        return;
    bool digits = true;
    for (const QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const uint value = digits ? text.toUInt(&digits) : 0;
    if (!digits || value > 65535) {
        const QSignalBlocker block(edit);
        edit->setPlainText(QString::number(current));
        return;
    }
    for (int r = 0; r < 4; ++r) {
        RuzI4Viz::RemV4OutputConfig e = m_outputs.entries[static_cast<std::size_t>(r)];
        e.udpPort = value;
        applyDataOutput(e, r);
    }
}

void DeviceZephalNavProps::on_comboBox_Orientation_currentIndexChanged(int index)
{
    m_device->onSetRemV4NorthUp(index == 1);
}

void DeviceZephalNavProps::on_comboBox_Reference_currentIndexChanged(int index)
{
    m_device->onSetRemV4ShipRelative(index == 1);
}

void DeviceZephalNavProps::on_checkBox_ForceRelative_toggled(bool checked) { m_device->onSetRemV4ForceRelative(checked); }

void DeviceZephalNavProps::onPortsUpdated(QStringList ports)
{
    if (m_pendingHub.bytes[positioning::HubUartMode] != 0 && !ports.contains(QStringLiteral("Hub Aux")))
        ports << QStringLiteral("Hub Aux");
    if (!ports.contains(QStringLiteral("UDP")))
        ports << QStringLiteral("UDP");
    m_ports = ports;
    for (int r = 0; r < 4; ++r) {
        if (r >= 2 && !rowShown(r))
            continue;
        QComboBox* box = outputCombo(r, 0);
        const QString text = box->currentText();
        const QString typed = QString::fromStdString(m_outputs.entries[static_cast<std::size_t>(r)].port);
        app::fillComboBoxNoSignals(box, widgets::portsWithTypedPath(ports, typed), {}, text);
    }
    showDataOutputConfig();
    refreshPortNumbers();
}

} // namespace gui
