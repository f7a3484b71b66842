/*
 * Shows a device's alerts as a two-column table and puts the icon of the highest alert on a tab.
 * setAlerts() follows the alerts' change signal and also calls the handler once itself, so the
 * present alerts appear without waiting for a change. Each call of the handler builds a new model
 * and sorting proxy. setTabPage() only stores the tab, so calling it before setAlerts() gives the
 * tab its mark at once.
 */
#include "framework/alerts/DeviceAlertsWidget.h"

#include "framework/base/DeviceStatus.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace gui {

DeviceAlertsWidget::DeviceAlertsWidget(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DeviceAlertsWidget"));
    resize(322, 168);
    setWindowTitle(QStringLiteral("Form"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableView_Alerts"));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setAlternatingRowColors(true);
    m_table->setIconSize(QSize(16, 16));
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setSortingEnabled(false);
    m_table->setCornerButtonEnabled(false);
    m_table->setTabKeyNavigation(false);
    m_table->setDropIndicatorShown(false);
    m_table->horizontalHeader()->setMinimumSectionSize(80);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->verticalHeader()->setVisible(false);
    layout->addWidget(m_table);
}

DeviceAlertsWidget::~DeviceAlertsWidget() { disconnect(m_connection); }

void DeviceAlertsWidget::setAlerts(DeviceStatus& status)
{
    // Without this, a second call would leave the table following the earlier status as well.
    disconnect(m_connection);
    m_connection = connect(&status.alerts(), &DeviceAlerts::alertsChanged, this, &DeviceAlertsWidget::onAlertsChanged);
    onAlertsChanged(status.alerts());
}

// A negative index turns the mark off. The index is kept as given and does not follow tabs that
// are inserted or moved later.
void DeviceAlertsWidget::setTabPage(QTabWidget* tabWidget, int index)
{
    m_tabWidget = tabWidget;
    m_tabIndex = index;
}

void DeviceAlertsWidget::onAlertsChanged(const DeviceAlerts& alerts)
{
    auto* model = new QStandardItemModel(0, 2, this);
    model->setHorizontalHeaderLabels({tr("Time"), tr("Alert")});
    for (const DeviceAlertEntry& entry : alerts.entries()) {
        auto* time = new QStandardItem(entry.time.toString(QStringLiteral("hh:mm:ss.zzz")));
        time->setToolTip(entry.time.toString(Qt::TextDate));
        auto* text = new QStandardItem(QIcon(DeviceAlerts::tableIconForLevel(entry.level)), entry.text);
        text->setToolTip(entry.text);
        model->appendRow({time, text});
    }
    auto* proxy = new QSortFilterProxyModel(this);
    proxy->setSourceModel(model);
    proxy->sort(1, Qt::DescendingOrder);
    // The view takes the new proxy before the old one is deleted, and the old proxy goes before
    // the model it reads from. On the first call both old pointers are null, which delete ignores.
    m_table->setModel(proxy);
    delete m_proxy;
    delete m_model;
    m_model = model;
    m_proxy = proxy;
    // Set after setModel(), because a section must exist before its mode can be set. The model has
    // two columns even without alerts.
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    if (m_tabWidget && m_tabIndex >= 0) {
        EDeviceAlertLevel level = 0;
        QString text;
        QString icon;
        alerts.highestAlert(level, text, icon);
        m_markIcon = icon;
        // An empty path sets a null icon, which clears the mark once no alert is left.
        m_tabWidget->setTabIcon(m_tabIndex, icon.isEmpty() ? QIcon() : QIcon(icon));
    }
    update();
}

} // namespace gui
