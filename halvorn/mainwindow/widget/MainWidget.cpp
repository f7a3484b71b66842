/*
 * Assembles the main window's content: replay controls on top and a view area below, in which an
 * OverlayLayout holds the view controller and the main overlay. The other methods mostly pass
 * calls on to one of these two. The number of open views travels by signal from the controller to
 * the background, for its logo, and to onShowingViews, which combines it with the state of
 * m_deviceController.
 */
#include "mainwindow/widget/MainWidget.h"

#include "mainwindow/widget/HeaderWidget.h"
#include "mainwindow/widget/MainBackground.h"
#include "mainwindow/widget/MainOverlay.h"
#include "mainwindow/widget/OverlayLayout.h"
#include "mainwindow/widget/QMLStatusWidget.h"

#include "mainwindow/menus/RZDToolBar.h"

#include "application/cmdline/RunModes.h"
#include "framework/controller/DeviceController.h"
#include "views/DeviceListViewSource.h"
#include "views/ViewController.h"
#include "views/ViewControls.h"
#include "views/ViewFrame.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace mainwindow {

MainWidget::MainWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWidget"));
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    // Created first, so it lies beneath its siblings. It is in no layout, and resizeEvent gives it
    // the full size.
    m_background = new MainBackground(this);

    m_replayControls = new QWidget(this);
    m_replayControls->setObjectName(QStringLiteral("widget_ReplayControls"));
    m_replayControls->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* replayLayout = new QVBoxLayout(m_replayControls);
    replayLayout->setSpacing(2);
    replayLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_replayControls);

    m_viewArea = new QWidget(this);
    m_viewArea->setObjectName(QStringLiteral("widget_ViewArea"));
    m_viewArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* overlayLayout = new OverlayLayout(m_viewArea);
    layout->addWidget(m_viewArea);

    m_viewController = new views::ViewController(this);
    overlayLayout->addWidget(m_viewController);

    m_mainOverlay = new MainOverlay;
    m_header = new HeaderWidget;
    // The view controls come from the view controller, so the controller has to exist before the
    // header is filled.
    m_header->addToolButtonsWidget(m_viewController->viewControls());
    m_mainOverlay->addHeaderWidget(m_header);

    if (app::getSurfaceMode()) {
        // Outside the view area's layout: it keeps its own size at the
        // area's top-left corner, above the grid and below the overlay.
        auto* toolBar = new RZDToolBar(m_viewArea);
        toolBar->move(0, 0);
        // Stays null outside surface mode, which onShowingViews checks for.
        m_rzdToolBar = toolBar;
    }

    auto* status = new QMLStatusWidget;
    connect(m_viewController, &views::ViewController::propertyChanged, status, &QMLStatusWidget::onPropertyChanged);
    m_statusWidget = status;
    m_mainOverlay->addStatusBarWidget(status);

    // Added after the toolbar is made: among the children of one parent, later ones are stacked
    // above earlier ones.
    overlayLayout->addWidget(m_mainOverlay);

    // Tells the view controller how much room the header and the status bar take, each time the
    // overlay is resized or its middle area moves.
    connect(m_mainOverlay, &MainOverlay::overlayMarginsChanged, m_viewController,
            &views::ViewController::onSetOverlayMargins);
    connect(m_viewController, &views::ViewController::controllerShowingViews, m_background,
            &MainBackground::onShowingViews);
    connect(m_viewController, &views::ViewController::controllerShowingViews, this, &MainWidget::onShowingViews);
}

MainWidget::~MainWidget()
{
    // Only the pointer is dropped here; the toolbar is deleted by Qt as a child of the view area.
    m_rzdToolBar = nullptr;
}

void MainWidget::connectDeviceController(std::shared_ptr<gui::DeviceController> controller)
{
    // Null is ignored and does not disconnect; the controller already in use is not given a second
    // view source.
    if (!controller || controller == m_deviceController)
        return;
    // Stored before the views are connected, so that a view count reported during that call meets
    // the new controller in onShowingViews.
    m_deviceController = controller;
    m_viewController->connectDeviceController(std::make_shared<gui::DeviceListViewSource>(*controller));
}

void MainWidget::disconnectDeviceController()
{
    // The views let go first, while this widget still holds its share of the controller.
    m_viewController->disconnectDeviceController();
    m_deviceController.reset();
}

void MainWidget::loadLayout(const views::ptree& layout)
{
    m_viewController->loadLayout(layout);
}

void MainWidget::saveLayout(views::ptree& layout) const
{
    m_viewController->saveLayout(layout);
}

void MainWidget::showNextView()
{
    m_viewController->maximiseNextView();
}

bool MainWidget::selectNextView()
{
    m_viewController->selectNextView();
    // False when no view is selected after the step.
    return m_viewController->selectedView() != nullptr;
}

// Both alignments are ignored: the corner is the one MainOverlay keeps from the user's last drag.
void MainWidget::onSetOverlay(QWidget* pWidget, Qt::Alignment, Qt::Alignment)
{
    m_mainOverlay->setOverlay(pWidget);
}

void MainWidget::onRemoveOverlay(QWidget* pWidget)
{
    if (pWidget)
        m_mainOverlay->removeOverlay(pWidget);
}

void MainWidget::onCloseOverlay()
{
    m_mainOverlay->closeOverlay();
}

void MainWidget::onMaximiseView(bool maximise)
{
    m_viewController->maximiseView(maximise);
}

void MainWidget::onAddReplayControls(QWidget* pWidget)
{
    if (pWidget)
        m_replayControls->layout()->addWidget(pWidget);
}

void MainWidget::onShowingViews(int viewCount)
{
    if (!m_rzdToolBar)
        return;
    const bool liveData = m_deviceController && m_deviceController->liveData();
    // With a controller on live data, 0 views shows the toolbar and 1 view hides it; without a
    // controller it stays hidden at 0 as well.
    m_rzdToolBar->setVisible(viewCount <= 0 && liveData);
}

void MainWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout places the other children, but the background has to be sized by hand. It has its
    // new size before resized is emitted.
    m_background->resize(event->size());
    emit resized(event->size());
}

} // namespace mainwindow
