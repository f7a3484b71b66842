/*
 * Builds the depth sensor's settings panel in code and keeps it in step with its DeviceDepth. The
 * constructor lays out the widgets, fills them from the model's settings and only then listens to
 * the model. User edits arrive in the on_... slots, which are linked by object name and pass the
 * value to the model, which stores it and sends it on. Ports and diagnostic lines come back
 * through the model's signals. The selected tab is shared between panels through a file-level
 * variable.
 */
#include "devices/depth/panel/DeviceDepthProps.h"
#include "widgets/TypedPortPath.h"

#include "framework/base/NameBoxHint.h"
#include "framework/alerts/DeviceAlertsWidget.h"
#include "framework/controller/DeviceController.h"
#include "devices/depth/model/DeviceDepth.h"

#include "application/units/AppUnits.h"
#include "application/widgets/ComboFill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace gui {

namespace {

// Index of the tab that was open when a depth panel was last destroyed; the next panel opens on
// it, whichever sensor it belongs to. It lasts as long as the program runs, starts at the first
// tab, and relies on setupUi() adding the tabs in a fixed order.
int g_rememberedTab = 0;

// A minimum width of 0 leaves the label at its natural size; the callers pass 90 on a leading row
// to hold the label column open.
QLabel* label(const char* name, const QString& text, QWidget* parent, int minimumWidth = 0)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    if (minimumWidth > 0)
        l->setMinimumWidth(minimumWidth);
    return l;
}

// The object name matters beyond styling: the constructor finds the diagnostics page by it.
QWidget* tab(QTabWidget* tabs, const char* name, const QString& title)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, title);
    return page;
}

} // namespace

// The shared pointer keeps the model alive for as long as the panel, so the slots can use it
// without checking whether it has been deleted.
DeviceDepthProps::DeviceDepthProps(std::shared_ptr<DeviceDepth> device, QWidget* parent)
    : QWidget(parent), m_device(std::move(device))
{
    setupUi();
    m_tabs->setCurrentIndex(g_rememberedTab);
    if (m_device) {
        const app::DeviceDepthSettings& settings = m_device->settings();
        {
            // setupUi() has already linked the box to its slot, so without the blocker showing the
            // stored rate would hand it back to the model as if the user had chosen it.
            const QSignalBlocker quiet(m_baudRate);
            // findText gives -1 for a rate that is not in the list; the box then stays as
            // setupUi() left it and the model's rate is not touched.
            const int rate = m_baudRate->findText(QString::number(settings.baudRate));
            if (rate >= 0)
                m_baudRate->setCurrentIndex(rate);
        }
        // The first fill takes the same path as later updates, so the port box follows one set of
        // rules.
        onPortsUpdated(m_device->portList());
        {
            const QSignalBlocker quiet(m_name);
            m_name->setText(QString::fromStdString(settings.name));
            if (m_name->text().isEmpty())
                m_name->setText(m_device->labelSuffix(m_device->displayName(false)));
            else
                m_device->setLabel(QStringLiteral("Depth - ") + m_name->text());
        }
        gui::showListedName(m_name, *m_device);
        {
            // Blocked for the same reason: a change of index would reach onSetDepthMessage() and
            // send a configuration just because the panel was opened.
            const QSignalBlocker quiet(m_message);
            m_message->setCurrentIndex(settings.messageIndex);
        }
        {
            const QSignalBlocker quiet(m_verify);
            m_verify->setChecked(settings.verifyNmeaChecksum);
        }
        connect(m_device.get(), &DeviceGeneric::portsUpdated, this, &DeviceDepthProps::onPortsUpdated);
        connect(m_device.get(), &DeviceDepth::displayDiagnosticsString, this,
                &DeviceDepthProps::onDisplayDiagnosticsString);
        connect(m_device.get(), &DeviceDepth::processDepthRec, this, &DeviceDepthProps::onProcessDepthRec);
        // Looked up by name rather than by a fixed index, so adding or moving a tab does not point
        // the alerts at the wrong page. The string has to match the name given in setupUi().
        m_alerts->setTabPage(m_tabs, m_tabs->indexOf(m_tabs->findChild<QWidget*>(QStringLiteral("tabDiagnostics"))));
        m_alerts->setAlerts(m_device->getStatus());
    }
    connect(AppUnits::instance(), &AppUnits::unitSystemChanged, this, &DeviceDepthProps::onSetUnitSystem);
}

// The tabs still exist here, since QWidget deletes its children in its own destructor, which runs
// after this body.
DeviceDepthProps::~DeviceDepthProps() { g_rememberedTab = m_tabs->currentIndex(); }

// Object names are part of the wiring: connectSlotsByName() matches on_<object name>_<signal>
// against them, so renaming a widget without its slot silently cuts the link.
void DeviceDepthProps::setupUi()
{
    setObjectName(QStringLiteral("DeviceDepthProps"));
    setWindowTitle(QStringLiteral("Form"));
    resize(465, 540);
    setMinimumSize(0, 400);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* outer = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->setIconSize(QSize(12, 12));
    outer->addWidget(m_tabs);

    // General
    QWidget* general = tab(m_tabs, "tabGeneral", QStringLiteral("General"));
    auto* generalLayout = new QVBoxLayout(general);
    auto* connection = new QGroupBox(QStringLiteral("Connection"), general);
    connection->setObjectName(QStringLiteral("groupBox_Connection"));
    connection->setMinimumHeight(80);
    connection->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* connectionForm = new QFormLayout(connection);
    m_port = new QComboBox(connection);
    m_port->setObjectName(QStringLiteral("comboBox_ConnPort"));
    m_port->setMaxVisibleItems(20);
    // The first item added becomes current and emits currentIndexChanged; as no slot is linked
    // yet, the model does not take this entry for a port.
    m_port->addItem(QStringLiteral("<None>"));
    widgets::acceptTypedPortPaths(m_port);
    connectionForm->addRow(label("label_DevPort", QStringLiteral("Port"), connection, 90), m_port);
    m_baudRate = new QComboBox(connection);
    m_baudRate->setObjectName(QStringLiteral("comboBox_BaudRate"));
    // The texts must stay plain digits: the constructor searches for the model's rate as text, and
    // the slot turns the chosen text back into a number with toInt().
    for (const char* rate : {"300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200",
                             "230400", "460800", "921600"})
        m_baudRate->addItem(QString::fromLatin1(rate));
    // Counting from 300 at index 0, index 10 is 115200. A rate inserted ahead of it would shift
    // this default.
    m_baudRate->setCurrentIndex(10);
    connectionForm->addRow(label("label_BaudRate", QStringLiteral("Baud Rate"), connection), m_baudRate);
    generalLayout->addWidget(connection);
    auto* nameRow = new QHBoxLayout();
    nameRow->addWidget(label("label_Name", QStringLiteral("Name"), general, 90));
    m_name = new QLineEdit(general);
    m_name->setObjectName(QStringLiteral("lineEdit_Name"));
    // Counts characters, while the model stores UTF-8 and cuts by bytes: 16 letters of two bytes
    // each take 32 bytes.
    m_name->setMaxLength(16);
    nameRow->addWidget(m_name);
    generalLayout->addLayout(nameRow);
    generalLayout->addStretch();

    // Configuration
    QWidget* configuration = tab(m_tabs, "tabConfiguration", QStringLiteral("Configuration"));
    auto* configurationLayout = new QVBoxLayout(configuration);
    auto* selection = new QGroupBox(QStringLiteral("Message Selection"), configuration);
    selection->setObjectName(QStringLiteral("groupBox_CfgMsgSelect"));
    selection->setMaximumHeight(110);
    auto* selectionForm = new QFormLayout(selection);
    m_message = new QComboBox(selection);
    m_message->setObjectName(QStringLiteral("comboBox_MsgSel"));
    // The order is the order of Processor::EDepthMsg, because the index is cast straight to that
    // type and the stored value is used as the index. A new entry needs the same place in both.
    m_message->addItems({QStringLiteral("None"), QStringLiteral("DQ"), QStringLiteral("DBS"), QStringLiteral("YSI"),
                         QStringLiteral("Auto")});
    m_message->setMaxVisibleItems(5);
    selectionForm->addRow(label("label_DepthPosition", QStringLiteral("Pressure/Depth"), selection, 90), m_message);
    m_verify = new QCheckBox(selection);
    m_verify->setObjectName(QStringLiteral("checkBox_DepthVerifyChecksum"));
    selectionForm->addRow(label("label_CfgVerifyChecksum", QStringLiteral("Verify Checksum"), selection), m_verify);
    configurationLayout->addWidget(selection);
    configurationLayout->addStretch();

    // Display
    QWidget* display = tab(m_tabs, "tabDisplay", QStringLiteral("Display"));
    auto* displayLayout = new QVBoxLayout(display);
    auto* displayGroup = new QGroupBox(QStringLiteral("Display"), display);
    displayGroup->setObjectName(QStringLiteral("groupBox_Display"));
    // The group has nothing to set; an empty box reads as settings not yet loaded.
    auto* displayNote = new QLabel(
        QStringLiteral("A depth sensor has no display settings: its view shows the depth in the program's units."),
        displayGroup);
    displayNote->setObjectName(QStringLiteral("label_DisplayNone"));
    displayNote->setWordWrap(true);
    displayNote->setEnabled(false);
    (new QVBoxLayout(displayGroup))->addWidget(displayNote);
    displayLayout->addWidget(displayGroup);
    displayLayout->addStretch();

    // Diagnostics
    QWidget* diagnostics = tab(m_tabs, "tabDiagnostics", QStringLiteral("Diagnostics"));
    auto* diagnosticsLayout = new QVBoxLayout(diagnostics);
    auto* input = new QGroupBox(QStringLiteral("Input Data"), diagnostics);
    input->setObjectName(QStringLiteral("groupBox_DiagInput"));
    input->setMinimumHeight(100);
    auto* inputForm = new QFormLayout(input);
    m_raw = new QPlainTextEdit(input);
    m_raw->setObjectName(QStringLiteral("plainTextEdit_RawDepth"));
    m_raw->setReadOnly(true);
    m_raw->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Past this many lines the oldest are discarded, so a sensor that reports for hours does not
    // grow the text without end.
    m_raw->setMaximumBlockCount(kDiagnosticLines);
    inputForm->addRow(m_raw);
    auto* controls = new QHBoxLayout();
    m_pause = new QCheckBox(QStringLiteral("Pause"), input);
    m_pause->setObjectName(QStringLiteral("pauseDisplayCheckBox"));
    // Puts the tick box to the right of its text.
    m_pause->setLayoutDirection(Qt::RightToLeft);
    controls->addWidget(m_pause);
    m_clear = new QPushButton(QStringLiteral("Clear"), input);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    m_clear->setMaximumWidth(80);
    controls->addWidget(m_clear);
    inputForm->addRow(QString(), controls);
    diagnosticsLayout->addWidget(input);
    auto* alertsGroup = new QGroupBox(QStringLiteral("Alerts"), diagnostics);
    alertsGroup->setObjectName(QStringLiteral("groupBox_Alerts"));
    alertsGroup->setMinimumHeight(200);
    alertsGroup->setMaximumHeight(200);
    auto* alertsLayout = new QVBoxLayout(alertsGroup);
    alertsLayout->setContentsMargins(4, 4, 4, 4);
    m_alerts = new DeviceAlertsWidget(alertsGroup);
    m_alerts->setObjectName(QStringLiteral("widget_DeviceAlerts"));
    m_alerts->setMaximumHeight(250);
    alertsLayout->addWidget(m_alerts);
    diagnosticsLayout->addWidget(alertsGroup);
    diagnosticsLayout->addStretch();

    // Must stay at the end: it links only children that already exist and have their names, and
    // the items added above raise signals that should not reach the model.
    QMetaObject::connectSlotsByName(this);
}

// The parameter type picks the signal overload that carries the text instead of the index.
// Choosing the port already in use ends in the model's early return.
void DeviceDepthProps::on_comboBox_ConnPort_currentIndexChanged(const QString& text)
{
    m_device->onSetConnectionPort(text.toUtf8().toStdString());
}

void DeviceDepthProps::on_comboBox_BaudRate_currentIndexChanged(const QString& text)
{
    m_device->onSetBaudRate(text.toInt());
}

void DeviceDepthProps::on_comboBox_MsgSel_currentIndexChanged(int index)
{
    // The index is -1 when the box has no current item; the check keeps that and anything past the
    // last message from being cast to the enum.
    if (index < Processor::DepthMsgNone || index > Processor::DepthMsgAuto)
        return;
    m_device->onSetDepthMessage(static_cast<Processor::EDepthMsg>(index));
}

// The clicked signal comes from the user's action and not from setChecked(), so filling the box
// from code does not end up here.
void DeviceDepthProps::on_checkBox_DepthVerifyChecksum_clicked(bool checked) { m_device->onSetVerifyCheckSum(checked); }

void DeviceDepthProps::on_lineEdit_Name_editingFinished()
{
    const QString text = m_name->text();
    // The label is set first because the name sent next is read back from it. An empty text clears
    // the label, and the name is then whatever suffix displayName() yields without one.
    m_device->setLabel(text.isEmpty() ? QString() : QStringLiteral("Pressure/Depth - ") + text);
    m_device->onSetDepthName(m_device->labelSuffix(m_device->displayName(false)));
}

void DeviceDepthProps::onDisplayDiagnosticsString(QString text)
{
    // Lines that arrive while paused are dropped, not kept for later. Otherwise a depth of
    // 12.34567 at five past noon reads "12:05:00 << Data Reply, Depth(m) = 12.3457".
    if (m_pause->isChecked())
        return;
    m_raw->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text);
}

void DeviceDepthProps::onPortsUpdated(QStringList ports)
{
    const DeviceController* controller = DeviceController::instance();
    QStringList inUse = controller ? controller->secondPorts() : QStringList();
    const QString own = QString::fromStdString(m_device ? m_device->settings().port : std::string());
    // The sensor's own port must not count as taken by someone else: with COM3 and COM4 in use and
    // COM4 its own, only COM3 is passed on as in use. Without a controller the list is empty.
    inUse.removeAll(own);
    app::fillComboBoxNoSignals(m_port, widgets::portsWithTypedPath(ports, own), inUse, own);
}

// The like panels of the other serial sensors empty their raw display with it.
void DeviceDepthProps::on_clearButton_clicked() { m_raw->clear(); }

} // namespace gui
