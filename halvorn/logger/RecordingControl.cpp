#include "logger/RecordingControl.h"

#include "logger/ECDLoggerNode.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"

#include "mainwindow/MainWindow.h"
#include "views/ViewFrame.h"
#include "views/ViewController.h"

namespace gui {

std::shared_ptr<LoggerController> installRecordingControl(MainWindow& window)
{
    auto controller = std::make_shared<LoggerController>();
    controller->setProjectTreeSource([&window](boost::property_tree::ptree& project) {
        boost::property_tree::ptree whole;
        whole.put_child("project", boost::property_tree::ptree());
        window.saveSettings(whole);
        project = whole.get_child("project");
    });
    window.setLoggerController(controller);
    if (views::ViewController* views = window.viewController())
        QObject::connect(views, &views::ViewController::setTargetsInView, controller.get(),
                         [logger = controller.get()](bool inView, bool tracked) {
                             logger->onSetTargetsInView(tracked, inView);
                         });
    window.addClientNode(std::make_shared<ECDLoggerNode>(controller));
    window.addClientNode(std::make_shared<HalvornLoggerNode>(controller));
    return controller;
}

} // namespace gui
