#pragma once
// The device manager panel: the listed devices in two trees (enabled and
// removed), the selected device's properties panel or the add-device table
// beside them, and the buttons that add, remove, restore devices and toggle
// a device's view.

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceType.h"

#include <QFrame>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gui {

class DeviceController;
class DeviceTable;
class DeviceTreeItem;

class DeviceManagerWidget : public QFrame {
    Q_OBJECT
public:
    explicit DeviceManagerWidget(DeviceController* controller, QWidget* parent = nullptr);

    // Asks the user; a question box with Yes and No unless replaced (tests).
    using Confirm = std::function<bool(const QString& title, const QString& text)>;
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    // Whether the device has a view open; none has while this is not set.
    void setViewQuery(std::function<bool(const DeviceBasePtr&)> query) { m_hasView = std::move(query); }

    static DeviceBasePtr deviceOfItem(QTreeWidgetItem* item);
    void showDeviceProperties(const DeviceBasePtr& device, const QString& tabName, const QString& focusName);
    void selectFirstDevice();
    void rebuildDeviceTrees();
    const DeviceBasePtr& currentDevice() const { return m_currentDevice; }

signals:
    void aboutToClose(QWidget* pWidget);
    void disableDevice(gui::DeviceBasePtr devicePtr);
    void restoreDevice(gui::DeviceBasePtr devicePtr);
    void addNewDeviceView(gui::DeviceBasePtr devicePtr);
    void removeDeviceView(gui::DeviceBasePtr devicePtr);
    void scanForDevices();

public slots:
    void onDeviceProperties(gui::DeviceBasePtr device);
    void onDeviceAdded(gui::DeviceBasePtr device);
    void onDeviceRemoved(gui::DeviceBasePtr device);
    void onDeviceEnabledChanged(gui::DeviceTreeItem* item, bool enabled);
    void onCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onRestoreItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onDeviceTreeMenu(const QPoint& pos);
    void onShowAddDevices();
    void onAddDeviceType(gui::DeviceType type, bool showProperties);
    void onAddDevicesClosed();
    void onRemoveDevice();
    void onRestoreDevice();
    void onShowingViews(int viewCount);
    void onCloseWidget();
    void on_toolButton_Remove_clicked();
    void on_toolButton_RemoveAll_clicked();
    void on_toolButton_ToggleDeviceView_clicked();
    void on_toolButton_Restore_clicked();
    void on_toolButton_RestoreInfo_released();

    // A size that does not follow the page shown: the columns with the page
    // column's fixed room (kPageColumnWidth) and the tallest family panel's
    // height (kPanelHeight), larger only for a page that cannot fit them, and
    // never smaller again. The overlay anchors the panel at one edge, and a
    // panel whose size followed the page would move the device tree's
    // buttons under the pointer (Add where Remove was).
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    DeviceTreeItem* makeEntry(const DeviceBasePtr& device);
    DeviceTreeItem* findEntry(QTreeWidget* tree, const DeviceBasePtr& device) const;
    void updateRestoreVisibility();
    void updateButtons();
    void updateViewButton();
    void refreshItemTexts();
    void showAddPage();
    void fitContents();

    DeviceController* m_controller;
    bool m_showProperties = false;
    DeviceBasePtr m_currentDevice;
    Confirm m_confirm;
    std::function<bool(const DeviceBasePtr&)> m_hasView;

    QTreeWidget* m_devices = nullptr;
    QTreeWidget* m_restore = nullptr;
    // The widest of the families' panels at their smallest (the imaging
    // sonars', 757 px in the default font), with a little to spare.
    static constexpr int kPageColumnWidth = 780;
    // The manager's height for the tallest of the families' panels (the
    // altimeter's, 898 px in the default font), with a little to spare.
    static constexpr int kPanelHeight = 910;

    QWidget* m_restoreArea = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_contents = nullptr;
    mutable QSize m_largestNeeded;   // grown by sizeHint, never shrunk
    QStackedWidget* m_stack = nullptr;
    QWidget* m_properties = nullptr;
    DeviceTable* m_table = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_remove = nullptr;
    QToolButton* m_toggleView = nullptr;
    QToolButton* m_removeAll = nullptr;
    QToolButton* m_scan = nullptr;
    QToolButton* m_restoreButton = nullptr;
    QToolButton* m_restoreInfo = nullptr;
    QDialogButtonBox* m_close = nullptr;
};

} // namespace gui
