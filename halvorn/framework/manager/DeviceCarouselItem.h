#pragma once
// One device's 48 x 48 tile in the carousel: type icon, status underline,
// highest alert, device number, busy animation and a mark while the device
// is shown in the selected view. Click opens the properties; drag carries
// the device to the view grid.

#include "framework/base/DeviceBase.h"

#include <QPoint>
#include <QWidget>

#include <functional>

class QLabel;
#include <QMenu>
class QMovie;

namespace gui {

class DeviceAlerts;

class DeviceCarouselItem : public QWidget {
    Q_OBJECT
public:
    explicit DeviceCarouselItem(const DeviceBasePtr& device, QWidget* parent = nullptr);

    const DeviceBasePtr& device() const { return m_device; }
    // Asks the user; a question box with Yes and No unless replaced (tests).
    void setConfirm(std::function<bool(const QString& title, const QString& text)> confirm)
    {
        m_confirm = std::move(confirm);
    }
    void setViewQuery(std::function<bool(const DeviceBasePtr&)> query) { m_hasView = std::move(query); }
    // Whether the menu's Remove is offered for the device; always when not set.
    void setRemoveQuery(std::function<bool(const DeviceBasePtr&)> query) { m_mayRemove = std::move(query); }
    // The menu the context menu would show, built but not run.
    QMenu* buildContextMenu();

signals:
    void openProperties(gui::DeviceBasePtr devicePtr);
    void removeDevice(gui::DeviceBasePtr devicePtr);
    void disableDevice(gui::DeviceBasePtr devicePtr);
    void addNewDeviceView(gui::DeviceBasePtr devicePtr);
    void removeDeviceView(gui::DeviceBasePtr devicePtr);
    void addDeviceAsView(gui::DeviceBasePtr devicePtr, bool isOverlay);
    void addViewsToMenu(gui::DeviceBasePtr devicePtr, QMenu* pMenu);

public slots:
    void onAlertsChanged();
    void onDeviceIDChanged(uint deviceID);
    void onDeviceLabelChanged(QString label, QString oldLabel);
    void onBusyChanged(bool busy);
    void onIconChanged();
    void onContextMenu(QPoint pos);
    void onRemoveDevice();
    void onAddNewDeviceView();
    void onRemoveDeviceView();
    void onProperties();
    void onDeviceStatus();
    // The device the selected view shows (empty when none).
    void onViewSelected(gui::DeviceBasePtr viewDevice);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();
    void setTips(const QString& text);

    DeviceBasePtr m_device;
    QPoint m_pressPosition;
    std::function<bool(const QString&, const QString&)> m_confirm;
    std::function<bool(const DeviceBasePtr&)> m_hasView;
    std::function<bool(const DeviceBasePtr&)> m_mayRemove;
    QLabel* m_image = nullptr;
    QWidget* m_borderInner = nullptr;
    QLabel* m_alert = nullptr;
    QLabel* m_selected = nullptr;
    QLabel* m_id = nullptr;
    QWidget* m_loadingPage = nullptr;
    QLabel* m_loading = nullptr;
    QMovie* m_movie = nullptr;
};

} // namespace gui
