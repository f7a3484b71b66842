#include "Magrelay/HalvornMagrelay.h"

#include "MagrelayKit/KitBackend.h"
#include "Worker.h"
#include "XsCallbackHandler.h"

#include <algorithm>

using namespace magrelay;

namespace {

const char* const LogFileName = "logfile.mtb";
constexpr int ScanTimeMs = 3000;
constexpr int ScanFlags = 1;
// The mapper gets the host's bytes in pieces of at most this size.
constexpr unsigned int LargestPiece = 64 * 1024;

bool endsRun(XSENS_STATES state, XSENS_ERROR error)
{
    return error != XSENS_OK || state == XSENS_STOPPED || state == XSENS_WRITE_DONE;
}

} // namespace

HalvornMagrelay::HalvornMagrelay(IMfmXsens* host)
    : m_mapper(nullptr), m_callbacks(nullptr), m_state(XSENS_IDLE), m_worker(nullptr), m_skipProcessing(false)
{
    kit::KitBackend& backend = kit::currentKitBackend();
    m_callbacks = new XsCallbackHandler(host);
    m_mapper = backend.createFieldMapper().release();
    m_mapper->addCallbackHandler(m_callbacks, 1);
    m_worker = new Worker(*this, backend.timeLimits());
}

HalvornMagrelay::~HalvornMagrelay()
{
    m_worker->shared()->ownerDestroyed = true;
    // Joins the thread, or lets it go when this is the worker's own thread.
    delete m_worker;
    // The mapper's threads end with it; the callbacks outlive them.
    delete m_mapper;
    delete m_callbacks;
}

unsigned int HalvornMagrelay::scanForDevice(const char*, int)
{
    return 1;
}

bool HalvornMagrelay::startCalibration()
{
    IMfmXsens* host = m_callbacks->host();
    if (!host)
        return false;
    const std::shared_ptr<Worker::Shared> shared = m_worker->shared();
    shared->hostReporting = true;
    int idle = XSENS_IDLE;
    if (!m_state.compare_exchange_strong(idle, XSENS_START_REQUESTED)) {
        shared->hostReporting = false;
        shared->wake();
        return false;
    }
    m_skipProcessing = false;
    m_callbacks->clearForRun();
    host->onXsensState(XSENS_START_REQUESTED, XSENS_OK);
    if (shared->ownerDestroyed)
        return true;
    // From here on the bridge may be gone: only the block is touched.
    shared->hostReporting = false;
    shared->wake();
    return true;
}

bool HalvornMagrelay::stopCalibration()
{
    return requestStop(true);
}

bool HalvornMagrelay::writeResultsToSensor()
{
    return requestStop(false);
}

bool HalvornMagrelay::requestStop(bool skipProcessing)
{
    IMfmXsens* host = m_callbacks->host();
    if (!host)
        return false;
    const std::shared_ptr<Worker::Shared> shared = m_worker->shared();
    shared->hostReporting = true;
    int logging = XSENS_LOGGING;
    if (!m_state.compare_exchange_strong(logging, XSENS_STOP_REQUESTED)) {
        shared->hostReporting = false;
        shared->wake();
        return false;
    }
    m_skipProcessing = skipProcessing;
    host->onXsensState(XSENS_STOP_REQUESTED, XSENS_OK);
    if (shared->ownerDestroyed)
        return true;
    // From here on the bridge may be gone: only the block is touched.
    shared->hostReporting = false;
    shared->wake();
    return true;
}

void HalvornMagrelay::onReceiveDataFromDevice(unsigned char* data, unsigned int size)
{
    if (m_state.load() == XSENS_IDLE || !data)
        return;
    for (unsigned int at = 0; at < size; at += LargestPiece)
        m_mapper->transmissionReceived(XsCallbackHandler::RelayChannel, data + at, std::min(LargestPiece, size - at));
}

bool HalvornMagrelay::isInCalibration() const
{
    return m_state.load() != XSENS_IDLE;
}

bool HalvornMagrelay::SendXsensState(XSENS_STATES state, XSENS_ERROR error)
{
    IMfmXsens* host = m_callbacks ? m_callbacks->host() : nullptr;
    if (!host)
        return true;
    if (error == XSENS_OK && m_state.load() == state)
        return true;
    // A run that ends is idle before the host hears of it, so that the host
    // may start the next one from inside the report.
    m_state = endsRun(state, error) ? XSENS_IDLE : state;
    const std::shared_ptr<Worker::Shared> shared = m_worker->shared();
    host->onXsensState(state, error);
    if (shared->ownerDestroyed)
        return false;
    m_worker->wake();
    return true;
}

void HalvornMagrelay::ProcessCommand()
{
    Worker& worker = *m_worker;
    // The state first: a step the host's thread took is seen with its report flag.
    const int state = m_state.load();
    if (worker.shared()->hostReporting)
        return;
    if (state != XSENS_SCANNING && state != XSENS_PROCESSING)
        worker.clearDeadline();

    switch (state) {
    case XSENS_START_REQUESTED:
        worker.setDeadline(worker.limits().scan);
        m_mapper->scanMfmDeviceOnCustomChannel(XsCallbackHandler::RelayChannel, ScanTimeMs, ScanFlags);
        SendXsensState(XSENS_SCANNING, XSENS_OK);
        return;

    case XSENS_SCANNING:
        if (!m_callbacks->scanFinished()) {
            if (worker.deadlinePassed()) {
                m_mapper->reset();
                SendXsensState(XSENS_SCANNING, XSENS_ERR_NO_DEVICE);
            }
            return;
        }
        if (!m_callbacks->deviceFound()) {
            SendXsensState(XSENS_SCANNING, XSENS_ERR_NO_DEVICE);
            return;
        }
        if (!SendXsensState(XSENS_LOG_STARTING, XSENS_OK))
            return;
        m_mapper->startLogging(m_callbacks->selectedDevice(), LogFileName);
        return;

    case XSENS_LOG_STARTING:
        if (m_callbacks->loggingCode() != 0)
            SendXsensState(XSENS_LOG_STARTING, XSENS_ERR_LOGGING);
        else
            SendXsensState(XSENS_LOGGING, XSENS_OK);
        return;

    case XSENS_STOP_REQUESTED: {
        const kit::DeviceId device = m_callbacks->selectedDevice();
        m_mapper->stopLogging(device);
        if (m_skipProcessing) {
            SendXsensState(XSENS_STOPPED, XSENS_OK);
            return;
        }
        if (m_mapper->startProcessing(device) == 0) {
            SendXsensState(XSENS_PROCESSING, XSENS_ERR_PROCESSING);
            return;
        }
        worker.setDeadline(worker.limits().processing);
        SendXsensState(XSENS_PROCESSING, XSENS_OK);
        return;
    }

    case XSENS_PROCESSING: {
        if (!m_callbacks->processingFinished()) {
            if (worker.deadlinePassed()) {
                m_mapper->reset();
                SendXsensState(XSENS_PROCESSING_FAILED, XSENS_ERR_PROCESSING);
            }
            return;
        }
        const int code = m_callbacks->resultCode();
        if (code == 2 || code == 3)
            SendXsensState(XSENS_WRITING, XSENS_OK);
        else
            SendXsensState(XSENS_PROCESSING_FAILED, XSENS_ERR_PROCESSING);
        return;
    }

    case XSENS_WRITING: {
        const bool written = m_mapper->writeResultToMt(m_callbacks->selectedDevice()) != 0;
        SendXsensState(XSENS_WRITE_DONE, written ? XSENS_OK : XSENS_ERR_WRITE);
        return;
    }

    default:
        return;
    }
}
