/*
 * Builds the tab's input and alerts groups in code and fills them from two sides:
 * onDisplayDiagnosticsString appends time-stamped lines to the read-only text box, and
 * showAlertsOf points the alerts widget at a device status. The Pause box is read each time a line
 * arrives, so it needs no slot of its own.
 */
#include "devices/vehicle/panel/VehicleDiagnosticsTab.h"

#include "framework/alerts/DeviceAlertsWidget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>

namespace gui {

VehicleDiagnosticsTab::VehicleDiagnosticsTab(QTabWidget* tabs) : QWidget(tabs), m_tabs(tabs)
{
    setObjectName(QStringLiteral("tabDiagnostics"));
    auto* layout = new QVBoxLayout(this);
    auto* input = new QGroupBox(QStringLiteral("Input Data"), this);
    input->setObjectName(QStringLiteral("groupBox_DiagInput"));
    auto* inputLayout = new QVBoxLayout(input);
    m_raw = new QPlainTextEdit(input);
    m_raw->setObjectName(QStringLiteral("plainTextEdit_RawVlbv"));
    m_raw->setReadOnly(true);
    // Past this many lines the text box discards its oldest ones, so a long session cannot grow
    // it.
    m_raw->setMaximumBlockCount(kLinesKept);
    m_raw->setCenterOnScroll(false);
    inputLayout->addWidget(m_raw);
    auto* controls = new QHBoxLayout();
    m_pause = new QCheckBox(QStringLiteral("Pause"), input);
    m_pause->setObjectName(QStringLiteral("pauseDisplayCheckBox"));
    m_pause->setLayoutDirection(Qt::RightToLeft);
    controls->addWidget(m_pause);
    auto* clear = new QPushButton(QStringLiteral("Clear"), input);
    clear->setObjectName(QStringLiteral("clearButton"));
    controls->addWidget(clear);
    inputLayout->addLayout(controls);
    layout->addWidget(input);
    auto* alertsGroup = new QGroupBox(QStringLiteral("Alerts"), this);
    alertsGroup->setObjectName(QStringLiteral("groupBox_Alerts"));
    auto* alertsLayout = new QVBoxLayout(alertsGroup);
    m_alerts = new DeviceAlertsWidget(alertsGroup);
    m_alerts->setObjectName(QStringLiteral("widget_DeviceAlerts"));
    alertsLayout->addWidget(m_alerts);
    layout->addWidget(alertsGroup);
    setTabOrder(m_raw, m_pause);
    setTabOrder(m_pause, clear);
    // Finds on_clearButton_clicked by the button's object name, so it must run after the children
    // exist and are named.
    QMetaObject::connectSlotsByName(this);
}

void VehicleDiagnosticsTab::showAlertsOf(DeviceStatus& status)
{
    // The index is looked up now, so this tab must already have been added to m_tabs; otherwise
    // indexOf gives -1.
    m_alerts->setTabPage(m_tabs, m_tabs->indexOf(this));
    m_alerts->setAlerts(status);
}

void VehicleDiagnosticsTab::onDisplayDiagnosticsString(QString diagnosticsString)
{
    if (m_pause->isChecked())
        return;
    // Text holding line breaks takes several of the kept lines, with the time before the first
    // only.
    m_raw->appendPlainText(QTime::currentTime().toString(Qt::TextDate) + QLatin1Char(' ') + diagnosticsString);
}

void VehicleDiagnosticsTab::on_clearButton_clicked() { m_raw->clear(); }

} // namespace gui
