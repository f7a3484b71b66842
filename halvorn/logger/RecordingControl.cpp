/*
 * Wires a logger controller into the main window. Callbacks let the controller fetch the project
 * tree, the auxiliary files and the device list when it needs them, while its signals push
 * replayed records into the device controller and replay states into the window. The callbacks
 * hold the window by reference and the device controller by bare pointer, so both must outlive the
 * calls made through them. The journal is connected and asked for its left-over entries before the
 * controller receives it, and the logger nodes come last.
 */
#include "logger/RecordingControl.h"

#include "logger/ECDLoggerNode.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/InterruptedRecordingNotice.h"
#include "logger/LoggerController.h"
#include "logger/RecordingJournal.h"

#include "framework/base/DeviceAux.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceListSerializer.h"
#include "mainwindow/MainWindow.h"
#include "views/ViewFrame.h"
#include "views/ViewController.h"

namespace gui {

namespace {

// Copies identities only, in the order of the device list, so the result stays valid when devices
// are later added or dropped.
replay::DeviceSnapshot snapshotOf(DeviceController& devices)
{
    replay::DeviceSnapshot snapshot;
    for (const DeviceBasePtr& device : devices.deviceList().devices()) {
        replay::ListedDevice entry;
        entry.typeId = device->getDeviceType().id();
        entry.deviceId = device->getDeviceID();
        // The cast tells an auxiliary port from other devices. Only a port has a parent to record;
        // for the others these three fields keep the defaults of ListedDevice.
        if (auto* aux = dynamic_cast<DeviceAux*>(device.get())) {
            entry.auxPort = true;
            entry.parentDeviceId = aux->getParentID();
            entry.parentTypeId = aux->getParentDeviceType();
        }
        snapshot.push_back(entry);
    }
    return snapshot;
}

} // namespace

void connectReplayToDevices(LoggerController& logger, DeviceController& devices, std::function<bool()> keepDevices)
{
    // As the receiver or context of the connections below, this object makes Qt drop them when it
    // is destroyed. The device source set next is a plain callback without that cover, so it must
    // not be called after the device controller is gone.
    DeviceController* target = &devices;
    // The snapshot is taken at each call, so it shows the devices present then and not those
    // present at connection time.
    logger.setReplayDeviceSource([target] { return snapshotOf(*target); });
    logger.setKeepDevicesSource(std::move(keepDevices));
    QObject::connect(&logger, &LoggerController::sendImage, target,
                     [target](ushort nodeID, const CTgtImg& image) { target->OnSetImage(nodeID, image); });
    // The record lives only during this call: the connection is direct.
    QObject::connect(
        &logger, &LoggerController::sendGenericData, target,
        [target](uint deviceID, int typeId, const void* data) { target->OnSetGenericData(deviceID, typeId, data); },
        Qt::DirectConnection);
    QObject::connect(&logger, &LoggerController::sendASCIIString, target,
                     [target](uint deviceID, int typeId, const QString& text) {
                         target->OnSetASCIIString(deviceID, typeId, text);
                     });
    QObject::connect(&logger, &LoggerController::sendVideoFrame, target,
                     [target](uint deviceID, const cv::Mat& image) { target->OnSetVideoFrame(deviceID, image); });
    QObject::connect(&logger, &LoggerController::sendRawV4Reply, target, &DeviceController::OnSetRawV4Reply);
    QObject::connect(&logger, &LoggerController::sendBathyData, target,
                     [target](uint deviceID, VQF::DuskfinBathyRec record) { target->OnSetBathyData(deviceID, record); });
    QObject::connect(&logger, &LoggerController::sendAhrsRawData, target, &DeviceController::OnSetAhrsRawData);
    QObject::connect(&logger, &LoggerController::sendNavDataMsg, target,
                     [target](const positioning::ZeRavQXNavDataMsg& message) {
                         // The pointer refers to the message's own bytes and holds only for the
                         // length of this call.
                         target->OnSetNavDataMsg(message.bytes.data(), message.bytes.size());
                     });
    QObject::connect(&logger, &LoggerController::sendDiverStatusRec, target, &DeviceController::OnSetDiverStatusRec);
    QObject::connect(&logger, &LoggerController::sendZephalNavCompassData, target,
                     &DeviceController::OnSetZephalNavCompassData);
    QObject::connect(&logger, &LoggerController::sendZephalNavGpsData, target, &DeviceController::OnSetZephalNavGpsData);
    QObject::connect(&logger, &LoggerController::sendLumoraStatus, target,
                     [target](const VQF::LumoraStatusRecord& status) {
                         // The explicit length makes QByteArray copy the whole record, zero bytes
                         // included, so the copy does not depend on the signal's argument. The
                         // receiver gets the struct's memory layout as it stands, so a change to
                         // LumoraStatusRecord changes what it has to read.
                         target->onSetLumoraStatus(
                             QByteArray(reinterpret_cast<const char*>(&status), static_cast<int>(sizeof status)));
                     });
    QObject::connect(&logger, &LoggerController::replayMode, target, &DeviceController::OnReplayModeChanged);
    QObject::connect(&logger, &LoggerController::replayResetDevices, target, &DeviceController::OnClearDevices);
}

std::shared_ptr<LoggerController> installRecordingControl(MainWindow& window)
{
    auto controller = std::make_shared<LoggerController>();
    // The empty "project" child goes in first so that get_child has a node to find even when
    // saveSettings puts nothing under it; get_child throws on a missing path. Whatever
    // saveSettings writes beside that child is dropped.
    controller->setProjectTreeSource([&window](boost::property_tree::ptree& project) {
        boost::property_tree::ptree whole;
        whole.put_child("project", boost::property_tree::ptree());
        window.saveSettings(whole);
        project = whole.get_child("project");
    });
    // The device controller is looked up at each call. While the window has none, the map is left
    // as it was passed in.
    controller->setAuxFileSource([&window](std::map<std::string, std::string>& files) {
        if (std::shared_ptr<DeviceController> devices = window.deviceController())
            DeviceListSerializer(devices).collectDeviceAuxFiles(files);
    });
    window.setLoggerController(controller);
    // The recordings a crash left open are told of once, at this start.
    auto journal = std::make_shared<RecordingJournal>(RecordingJournal::defaultPath());
    // Connected before the hand-over is asked for, so that its single emission has a receiver.
    QObject::connect(journal.get(), &RecordingJournal::leftOpen, &window,
                     [&window](const QStringList& files) { tellOfInterruptedRecordings(window, files); });
    // The journal's tasks run in the order they are posted, so this one comes ahead of any
    // recording the controller enters once it has the journal.
    journal->handOnLeftOpen();
    controller->setRecordingJournal(std::move(journal));
    // The retention keeps a file while a tracked target is in view: the
    // views' second flag.
    if (views::ViewController* views = window.viewController())
        QObject::connect(views, &views::ViewController::setTargetsInView, controller.get(),
                         &LoggerController::onSetTargetsInView);
    // The window follows the replay's state and applies the recorded configurations.
    if (const std::shared_ptr<DeviceController> devices = window.deviceController())
        connectReplayToDevices(*controller, *devices, [&window] {
            // Read from the project settings at each call, so a change made while the program runs
            // counts from the next question on.
            return window.getProjectSettings()->development.keepDevicesForPlayback;
        });
    QObject::connect(controller.get(), &LoggerController::replayMode, &window, &MainWindow::onReplayStateChanged);
    QObject::connect(controller.get(), &LoggerController::replayConfiguration, &window,
                     &MainWindow::onReplayConfiguration);
    // By now the controller has its sources, journal and connections, so whatever a node passes to
    // it finds them in place.
    window.addClientNode(std::make_shared<ECDLoggerNode>(controller));
    window.addClientNode(std::make_shared<HalvornLoggerNode>(controller));
    return controller;
}

} // namespace gui
