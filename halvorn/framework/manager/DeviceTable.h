#pragma once
// The add-device table: one toggle cell per device type the user may add,
// boxed by category and filtered by a category combo. Types at their
// maximum count in the device list are not offered.

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceType.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QPushButton;
class QScrollArea;

namespace gui {

class DeviceController;
class DeviceTableItem;

class DeviceTable : public QWidget {
    Q_OBJECT
public:
    explicit DeviceTable(QWidget* parent = nullptr);

    void setController(DeviceController* controller);
    void setCancelVisible(bool visible);

    void rebuildTable();
    void rebuildCategoryCombo();
    void applyCategoryFilter();
    QList<DeviceTableItem*> items() const;

signals:
    void addDevice(gui::DeviceType device, bool showProperties);
    void closeWidget();

public slots:
    void onDisplayTypeChanged(int index);
    void onAddDevice(gui::DeviceType device);
    void onDeviceSelected();
    void onDeviceRemoved(gui::DeviceBasePtr devicePtr);
    void on_pushButton_DeviceAdd_clicked();
    void on_pushButton_Cancel_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    QString currentCategory() const;

    DeviceController* m_controller = nullptr;
    std::vector<DeviceType> m_catalogue;
    QComboBox* m_combo = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_groupList = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace gui
