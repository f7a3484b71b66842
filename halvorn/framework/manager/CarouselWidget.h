#pragma once
// The strip of device tiles: one per enabled, visible device, the first
// listed device rightmost, scrolled with arrow buttons when they do not fit.

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceType.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
#include <QMenu>
class QScrollArea;
class QToolButton;

namespace gui {

class DeviceController;

class CarouselWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumStripWidth = 384;

    explicit CarouselWidget(DeviceController* controller, QWidget* parent = nullptr);

    void rebuild();
    void updateArrows();
    QHBoxLayout* tileRow() const { return m_row; }
    // Whether the view grid shows the device; the tiles offer Add View or Remove View by it.
    void setViewQuery(std::function<bool(const DeviceBasePtr&)> query);
    // Whether a tile's device may be removed: an auxiliary compass that is the
    // AHRS unit of an enabled imaging sonar may not.
    bool mayRemove(const DeviceBasePtr& device) const;

signals:
    void addViewsToMenu(gui::DeviceBasePtr devicePtr, QMenu* pMenu);
    void addDeviceAsView(gui::DeviceBasePtr devicePtr, bool isOverlay);
    // Relayed from the tiles.
    void openProperties(gui::DeviceBasePtr devicePtr);
    void addNewDeviceView(gui::DeviceBasePtr devicePtr);
    void removeDeviceView(gui::DeviceBasePtr devicePtr);
    // To the tiles: the device of the view selected now.
    void viewSelected(gui::DeviceBasePtr viewDevice);

public slots:
    void onDeviceListChanged(gui::DeviceBasePtr device);
    void onAddDevice(gui::DeviceType type);
    void onAddViewsToMenu(gui::DeviceBasePtr devicePtr, QMenu* pMenu);
    void onAddDeviceAsView(gui::DeviceBasePtr devicePtr, bool isOverlay);
    void onDeviceEnableChanged(bool enabled);
    void on_navigatePrevious_clicked();
    void on_navigateNext_clicked();
    // The view grid selected a view of this device (empty: none); the tiles mark it.
    void onViewSelected(gui::DeviceBasePtr viewDevice);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();

    DeviceController* m_controller;
    std::function<bool(const DeviceBasePtr&)> m_hasView;
    DeviceBasePtr m_selectedDevice;
    QWidget* m_contents = nullptr;
    QHBoxLayout* m_row = nullptr;
    QScrollArea* m_scroll = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
};

} // namespace gui
