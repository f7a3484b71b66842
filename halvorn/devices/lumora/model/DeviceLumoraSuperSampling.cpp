// The model's super sampling: while it is on, each new frame goes to the
// registration worker, which aligns the previous (registered) frame onto it
// on a thread of its own; the image path averages the two when it answers.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/imagepath/ImagePath.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/render/chart/RegistrationThread.h"
#include "devices/lumora/render/chart/RegistrationWorker.h"

namespace gui {

// The request in flight keeps its two images alive until the answer; the
// worker writes the aligned previous frame into `registered`. The thread
// goes first, so no registration outlives the buffers it writes.
struct DeviceLumora::Registration {
    ::lumora::RegistrationRequest inFlight;
    std::vector<double> registered;
    std::unique_ptr<opengl::RegistrationThread> thread;
};

void DeviceLumora::RegistrationDeleter::operator()(Registration* registration) const { delete registration; }

void DeviceLumora::startRegistration()
{
    if (m_registration)
        return;
    m_registration.reset(new Registration);
    auto* worker = new opengl::RegistrationWorker;
    // Queued both ways once the worker is on its own thread; connected before
    // that thread starts, so no request can be emitted to a half-made link.
    connect(this, &DeviceLumora::doregistration, worker, &opengl::RegistrationWorker::doregistration);
    connect(worker, &opengl::RegistrationWorker::registrationComplete, this, &DeviceLumora::onRegistrationComplete);
    m_registration->thread = std::make_unique<opengl::RegistrationThread>(worker);

    ::lumora::ImagePath& path = m_imageFlow->path();
    path.setRegistrationRequest([this](const ::lumora::RegistrationRequest& request) {
        Registration& registration = *m_registration;
        registration.inFlight = request;
        // The output starts as the previous frame, as the library is handed
        // the same buffer for its output and its second image.
        registration.registered.assign(request.previous->begin(), request.previous->end());
        emit doregistration(registration.registered.data(), const_cast<double*>(request.current->data()),
                            const_cast<double*>(request.previous->data()), request.width, request.height,
                            request.upscaleFactor, request.errorLimit);
    });
    path.superSampling().setUpscaleFactor(m_superSamplingFactor);
    path.superSampling().setErrorLimit(m_registrationErrorLimit);
}

void DeviceLumora::setSuperSamplingEnabled(bool on)
{
    m_superSamplingOn = on;
    if (on)
        startRegistration();
    m_imageFlow->options().superSampling = on;
}

void DeviceLumora::setSuperSamplingFactor(float factor)
{
    m_superSamplingFactor = factor;
    m_imageFlow->path().superSampling().setUpscaleFactor(factor);
}

void DeviceLumora::setRegistrationErrorLimit(float limit)
{
    m_registrationErrorLimit = limit;
    m_imageFlow->path().superSampling().setErrorLimit(limit);
}

std::vector<double> DeviceLumora::registrationDurationsMs() const
{
    const auto& durations = m_imageFlow->path().superSampling().durationsMs();
    return std::vector<double>(durations.begin(), durations.end());
}

std::vector<int> DeviceLumora::registrationSkippedFrames() const
{
    const auto& skipped = m_imageFlow->path().superSampling().skippedFrames();
    return std::vector<int>(skipped.begin(), skipped.end());
}

void DeviceLumora::onRegistrationComplete(bool success)
{
    if (!m_registration)
        return;
    const bool mirror = ::lumora::mirrorsRows(m_imageFlow->mountingMode(), typeId());
    m_imageFlow->path().onRegistrationComplete(success, m_registration->registered, mirror);
    m_registration->inFlight = {};
}

} // namespace gui
