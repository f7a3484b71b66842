/*
 * Gives DeviceLumora two callbacks, one reporting whether a recording runs and one switching it,
 * and passes it each archive result.
 */
#include "logger/DiverRecording.h"

#include "logger/LoggerController.h"

#include "devices/lumora/model/DeviceLumora.h"

namespace gui {

void connectDiverRecording(const std::shared_ptr<LoggerController>& logger)
{
    // The menus ask through a weak pointer: a sonar may outlive the controller.
    const std::weak_ptr<LoggerController> weak = logger;
    DeviceLumora::setDiverRecorder({[weak] {
                                        // The locked pointer keeps the controller alive through
                                        // the call; once it is gone the answer is false.
                                        const std::shared_ptr<LoggerController> l = weak.lock();
                                        return l && l->recordingInProgress();
                                    },
                                    [weak](bool on) {
                                        if (const std::shared_ptr<LoggerController> l = weak.lock())
                                            l->onRecord(on);
                                    }});
    // A null logger gets no connection, and the callbacks above then report no recording. The
    // logger is also the context object, so the connection ends with it.
    if (logger)
        QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete, logger.get(),
                         [](const std::string&, bool success) { DeviceLumora::onRecordingArchived(success); });
}

void disconnectDiverRecording() { DeviceLumora::setDiverRecorder({}); }

} // namespace gui
