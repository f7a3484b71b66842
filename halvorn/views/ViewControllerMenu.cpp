// The context menu of a frame: the device's name, showing or hiding the
// frame's overlays, and removing a view that stands on its own.
#include "views/ViewController.h"

#include "views/ViewFrame.h"

#include "application/cmdline/RunModes.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace views {

namespace {

const char* const menuStyleSheet =
    "QMenu::separator {height: 1px;background: #FF404040;margin-left: 5px;margin-right: 5px;}";

QString menuText(const char* text)
{
    return QCoreApplication::translate("ViewController", text);
}

// The program's devices name themselves; any other shows its type and ID.
QString deviceTitle(const ViewDevice& device)
{
    const QString name = device.displayName(false);
    if (!name.isEmpty())
        return name;
    return QStringLiteral("%1 - %2").arg(device.deviceType()).arg(device.deviceId());
}

} // namespace

void ViewController::connectFrameMenu(ViewFrame* frame)
{
    frame->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(frame, &QWidget::customContextMenuRequested, this, &ViewController::onViewContextMenu,
            Qt::UniqueConnection);
}

QMenu* ViewController::buildViewContextMenu(ViewFrame* frame)
{
    auto* menu = new QMenu(this);
    ViewWidget* view = frame->viewWidget();
    if (const ViewDevicePtr device = view ? view->getDevice() : ViewDevicePtr()) {
        menu->addAction(deviceTitle(*device))->setEnabled(false);
        menu->setStyleSheet(menuStyleSheet);
        menu->addSeparator();
    }

    QAction* overlays = menu->addAction(menuText("Show Overlays"));
    overlays->setObjectName("actionShowOverlays");
    overlays->setCheckable(true);
    overlays->setChecked(frame->overlaysShown());
    connect(overlays, &QAction::toggled, frame, &ViewFrame::onShowOverlays);

    if (view && view->isStandaloneView() && !app::isMinifiedMode()) {
        QAction* remove = menu->addAction(menuText("Remove View"));
        remove->setObjectName("actionRemoveView");
        remove->setData(QVariant::fromValue(static_cast<void*>(frame)));
        connect(remove, &QAction::triggered, this, &ViewController::onRemoveDeviceView);
    }
    return menu;
}

void ViewController::onViewContextMenu(const QPoint& pos)
{
    auto* frame = qobject_cast<ViewFrame*>(sender());
    if (!frame)
        return;
    QMenu* menu = buildViewContextMenu(frame);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPoint global = frame->mapToGlobal(pos);
    if (frame->viewWidget() && frame->viewWidget()->getDevice())
        emit contextMenuLaunch(menu, global);
    menu->popup(global);
}

void ViewController::onRemoveDeviceView()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    // The frame may have gone while the menu was open: only a frame still
    // inside this grid is looked at, found by its address before it is used.
    // Overlays inside a grid frame count, those a saved layout brought too.
    const void* data = action->data().value<void*>();
    ViewFrame* frame = nullptr;
    for (ViewFrame* candidate : findChildren<ViewFrame*>())
        if (candidate == data)
            frame = candidate;
    if (!frame || !frame->viewWidget())
        return;
    if (const ViewDevicePtr device = frame->viewWidget()->getDevice())
        onRemoveDevicePtrView(device);
}

} // namespace views
