// The IO tab's data outputs: the routing table, the $PKRVTR sentence's rate
// and frame, and the UDP output's destination and image format.

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "devices/lumora/outputs/LumoraOutputRouting.h"
#include "devices/lumora/panel/LumoraPanelRules.h"

#include "framework/controller/DeviceController.h"

#include "application/records/DeviceRecords.h"
#include "application/widgets/NoSignals.h"
#include "devices/lumora/tracking/TargetTracking.h"
#include "widgets/IpAddressWidget.h"
#include "widgets/RemV4Widget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>

namespace gui {

namespace {

constexpr int kRoutingRows = 2;

// A free function has no tr(), so the context is named by hand. %1 is not filled in here; the text
// goes to the address editor with the placeholder in place.
QString fixedSonarAddressMessage()
{
    return QCoreApplication::translate("DeviceLumoraProps", "Cannot be the Lumora fixed sonar IP %1");
}

} // namespace

void DeviceLumoraProps::reserveFixedSonarAddress(widgets::IpAddressWidget* editor)
{
    editor->addReservedAddress(app::storedAddress(192, 168, 2, 200), fixedSonarAddressMessage());
}

// The one way into the table's setRouting. It relies on the shared port and baud rate that
// loadOutputRouting stores. The routing is passed on by non-const reference, so callers convert it
// back for the model after this call, not before.
bool DeviceLumoraProps::routeOutputs(devset::OutputRouting& routing)
{
    const bool pipe = lumora::isPipeDetection(m_device->targetTrackingType());
    return m_ui->remv4table_widget->setRouting(widgets::RemV4Widget::kindImagingSonar, kRoutingRows, routing, pipe,
                                               m_sharedOutputPort, m_sharedOutputBaud);
}

// Fills the table and the UDP controls, then connects them. The connections at the end are made
// anew on every call, so it should run once per panel.
void DeviceLumoraProps::loadOutputRouting()
{
    const console::RemV4OutputRequest stored = m_device->remV4Config();
    // The pair comes as baud rate, then port. Both members must be set before routeOutputs below,
    // which passes them to the table.
    const auto [baud, port] = m_device->findOtherLumoraDevices(true);
    m_sharedOutputBaud = baud;
    m_sharedOutputPort = QString::fromStdString(port);
    devset::OutputRouting routing = lumora::toTableRouting(stored);
    const DeviceController* controller = DeviceController::instance();
    m_ui->remv4table_widget->setPortNames(m_device->serialPorts(),
                                          controller ? controller->secondPorts() : QStringList());
    // The configuration is stored and sent on loading only if the table reports true; otherwise
    // opening the panel leaves the device's routing alone.
    if (routeOutputs(routing))
        m_device->storeAndSendRemV4Config(lumora::toModelRouting(routing, stored));

    widgets::IpAddressWidget* host = m_ui->widget_HostIP;
    reserveFixedSonarAddress(host);
    host->setBroadcastAllowed(true);
    // The first entry can speak for the others, since applyToEveryOutput writes the same host and
    // image format to each of them.
    host->onSetAddress(routing.entries[0].udpHost);
    app::setCurrentIndexNoSignals(m_ui->comboBox_ImgCompressType, int(routing.entries[0].imageCompression));

    widgets::RemV4Widget* table = m_ui->remv4table_widget;
    DeviceLumora* model = m_device.get();
    // With the model as context object, Qt drops the connection when the model is destroyed, so
    // the raw pointer in the lambda is not used after that. The configuration is read at the time
    // of the edit, not taken from the copy above.
    connect(table, &widgets::RemV4Widget::setRemV4Output, model, [model](devset::OutputRouting edited) {
        model->onSetRemV4Output(lumora::toModelRouting(edited, model->remV4Config()));
    });
    connect(table, &widgets::RemV4Widget::displayPKRVTR, this, &DeviceLumoraProps::onDisplayPKRVTR);
    connect(table, &widgets::RemV4Widget::displayUDPPort, this, &DeviceLumoraProps::onDisplayUDP);
    connect(table, &widgets::RemV4Widget::setUDPEnabled, this, &DeviceLumoraProps::onUDPEnabled);
    // Connected after the address has been set above, so filling the editor does not reach
    // onHostIpEditChanged and rewrite the outputs.
    connect(host, &widgets::IpAddressWidget::ipAddressChanged, this, &DeviceLumoraProps::onHostIpEditChanged);
}

// Runs with every showing of an auxiliary port; the groups do not depend on the port.
void DeviceLumoraProps::showSentenceAndUdpOutputs()
{
    const DeviceLumora& model = *m_device;
    QComboBox* rate = control<QComboBox>("comboBox_PKRVTR_Frequency");
    {
        // Filling an empty combo box selects its first item. Unblocked, a stored rate of 5 would
        // be overwritten with 1 here, before the line that selects the stored rate has read it.
        const QSignalBlocker blocker(rate);
        rate->clear();
        rate->addItems({QStringLiteral("1 Hz"), QStringLiteral("2 Hz"), QStringLiteral("4 Hz"), QStringLiteral("5 Hz"),
                        QStringLiteral("10 Hz")});
    }
    // Runs with signals on again, so the handler may be called, but with the rate just read from
    // the model. A rate that is not in the list leaves the first item selected.
    rate->setCurrentText(QStringLiteral("%1 Hz").arg(model.pkrvtrRate()));
    QComboBox* frame = control<QComboBox>("comboBox_PKRVTR_Frame");
    {
        const QSignalBlocker blocker(frame);
        frame->clear();
        frame->addItems({tr("Local"), tr("Gate")});
    }
    // The item order is the stored code: 0 for Local, 1 for Gate.
    frame->setCurrentIndex(int(model.pkrvtrFrame()));
    control<QGroupBox>("groupBox_PKRVTR_settings")->setVisible(model.viewPkrvtr());
    auto* udp = control<QGroupBox>("groupBox_UDPSettings");
    udp->setVisible(model.viewUdp());
    // Sets the starting state; from then on onUDPEnabled follows the table.
    udp->setEnabled(!lumora::udpOutputRunning(model.remV4Config()));
}

void DeviceLumoraProps::on_comboBox_PKRVTR_Frame_currentIndexChanged(const QString& text)
{
    m_device->onSetPKRVTRFrame(text == QLatin1String("Local") ? 0u : 1u);
}

void DeviceLumoraProps::on_comboBox_PKRVTR_Frequency_currentIndexChanged(const QString& text)
{
    // A text without digits (none of the combo's own) keeps the stored rate:
    // the model divides by it.
    if (const std::optional<std::uint32_t> rate = lumora_panel::pkrvtrRateFromText(text))
        m_device->onSetPKRVTRFrequency(*rate);
}

void DeviceLumoraProps::onDisplayPKRVTR(bool display)
{
    control<QGroupBox>("groupBox_PKRVTR_settings")->setVisible(display);
    // Kept in the model because showSentenceAndUdpOutputs reads it back, and would otherwise undo
    // the choice at the next change of port.
    m_device->onSetViewPKRVTR(display);
}

void DeviceLumoraProps::onDisplayUDP(bool display)
{
    control<QGroupBox>("groupBox_UDPSettings")->setVisible(display);
    m_device->onSetViewUDP(display);
}

void DeviceLumoraProps::onUDPEnabled(bool isEnabled)
{
    // Destination and format change only while no UDP output runs.
    control<QGroupBox>("groupBox_UDPSettings")->setEnabled(!isEnabled);
}

// Applies one change to every entry, then updates the table and the model. The result of
// routeOutputs is not needed: the entries were edited, so the configuration is stored and sent in
// any case.
void DeviceLumoraProps::applyToEveryOutput(const std::function<void(devset::OutputSlot&)>& change)
{
    const console::RemV4OutputRequest stored = m_device->remV4Config();
    devset::OutputRouting routing = lumora::toTableRouting(stored);
    for (devset::OutputSlot& entry : routing.entries)
        change(entry);
    // Has to precede the conversion below, which must see the routing as the table left it.
    routeOutputs(routing);
    m_device->storeAndSendRemV4Config(lumora::toModelRouting(routing, stored));
}

void DeviceLumoraProps::onHostIpEditChanged(uint)
{
    // The signal's argument is ignored and the address is read from the editor, then captured by
    // value for the change.
    const quint32 address = m_ui->widget_HostIP->address();
    applyToEveryOutput([address](devset::OutputSlot& entry) { entry.udpHost = address; });
}

void DeviceLumoraProps::on_comboBox_ImgCompressType_currentIndexChanged(int index)
{
    // A combo box without a selection reports -1, which the cast below would turn into 4294967295.
    if (index < 0)
        return;
    applyToEveryOutput([index](devset::OutputSlot& entry) { entry.imageCompression = std::uint32_t(index); });
}

} // namespace gui
