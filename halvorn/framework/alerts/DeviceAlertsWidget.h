#pragma once
// The table of a device's current alerts (time and text, newest list first
// by text), which also marks its tab with the icon of the most severe alert.
// GUI thread only.

#include "framework/base/DeviceAlerts.h"

#include <QPointer>
#include <QWidget>

class QSortFilterProxyModel;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace gui {

class DeviceStatus;

class DeviceAlertsWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceAlertsWidget(QWidget* parent = nullptr);
    ~DeviceAlertsWidget() override;

    // Shows the status's alerts now and follows them.
    void setAlerts(DeviceStatus& status);
    void setTabPage(QTabWidget* tabWidget, int index);

    QTableView* table() const { return m_table; }
    // The resource path of the mark the tab shows (empty for none).
    const QString& markIcon() const { return m_markIcon; }

public slots:
    void onAlertsChanged(const gui::DeviceAlerts& alerts);

private:
    QTableView* m_table = nullptr;
    QPointer<QTabWidget> m_tabWidget;
    int m_tabIndex = 0;
    QString m_markIcon;
    QStandardItemModel* m_model = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QMetaObject::Connection m_connection;
};

} // namespace gui
