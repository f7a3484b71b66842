#pragma once
// The central widget of the main window. From top to bottom: a row for the
// replay controls, then the view area, where the main overlay (header,
// overlay dialog, status bar) lies over the grid of views. Beneath it all the
// background shows the logo while no view is open. In the minified surface
// mode the RZD toolbar sits in the view area's top-left corner while no view
// shows and live data is on.

#include "views/LayoutFormat.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <memory>

namespace gui {
class DeviceController;
}
namespace views {
class ViewController;
}

namespace mainwindow {

class HeaderWidget;
class MainBackground;
class MainOverlay;
class StatusWidget;

class MainWidget : public QWidget {
    Q_OBJECT
public:
    explicit MainWidget(QWidget* parent = nullptr);
    ~MainWidget() override;

    // The grid follows the device list of the controller; unbinding removes every device view.
    void connectDeviceController(std::shared_ptr<gui::DeviceController> controller);
    void disconnectDeviceController();
    void loadLayout(const views::ptree& layout);
    void saveLayout(views::ptree& layout) const;
    // Shows the next view of the grid alone, cyclically.
    void showNextView();
    // Moves the selection to the next view, cyclically; false when none is selected after.
    bool selectNextView();

    HeaderWidget* headerWidget() const { return m_header; }
    StatusWidget* statusWidget() const { return m_statusWidget; }
    views::ViewController* viewController() const { return m_viewController; }
    MainOverlay* mainOverlay() const { return m_mainOverlay; }
    MainBackground* background() const { return m_background; }
    QWidget* replayControls() const { return m_replayControls; }
    QWidget* viewArea() const { return m_viewArea; }
    // Null outside the minified surface mode.
    QWidget* rzdToolBar() const { return m_rzdToolBar; }

public slots:
    // Shows the widget in the overlay dialog, in the corner the user last
    // chose; the alignments are not used.
    void onSetOverlay(QWidget* pWidget, Qt::Alignment horizontal, Qt::Alignment vertical);
    void onRemoveOverlay(QWidget* pWidget);
    void onCloseOverlay();
    void onMaximiseView(bool maximise);
    void onAddReplayControls(QWidget* pWidget);
    void onShowingViews(int viewCount);

signals:
    // After the background has taken the new size.
    void resized(QSize size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    MainBackground* m_background = nullptr;
    QWidget* m_replayControls = nullptr;
    QWidget* m_viewArea = nullptr;
    views::ViewController* m_viewController = nullptr;
    MainOverlay* m_mainOverlay = nullptr;
    HeaderWidget* m_header = nullptr;
    StatusWidget* m_statusWidget = nullptr;
    QPointer<QWidget> m_rzdToolBar;
    std::shared_ptr<gui::DeviceController> m_deviceController;
};

} // namespace mainwindow
