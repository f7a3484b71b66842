// The sonar's image filter: while filtering is on, every accepted frame goes
// through the filter the project's image-filter settings choose, on the
// filter's own worker, and comes back filtered to the GUI thread before it is
// shown and tracked.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "application/threading/QueuedHandOff.h"
#include "tracking/filters/ImageFiltering.h"


#include <cstdint>

namespace gui {

namespace {

const devset::ImageFilteringSettings& projectFilterSettings()
{
    static const devset::ImageFilteringSettings defaults;
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? project->record<devset::ImageFilteringSettings>() : defaults;
}

void* frameIdAsUser(std::uint32_t id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }

std::uint32_t frameIdOfUser(void* user) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(user)); }

} // namespace

// The filter as the hand-off sees it: one worker, frames posted with their id.
struct DeviceLumora::ImageFilter final : ::lumora::FrameProcessor {
    explicit ImageFilter(std::unique_ptr<tracking::ImageFiltering> made) : filter(std::move(made)) {}
    int workerCount() const override { return filter->threadCount(); }
    void post(const CTgtImg& frame, std::uint32_t frameId) override { filter->post(frame, frameIdAsUser(frameId)); }

    std::unique_ptr<tracking::ImageFiltering> filter;
};

void DeviceLumora::ImageFilterDeleter::operator()(ImageFilter* filter) const { delete filter; }

bool DeviceLumora::hasImageFilter() const { return m_imageFilter != nullptr; }

std::size_t DeviceLumora::framesAtImageFilter() const
{
    const ::lumora::FrameHandOff& handOff = m_imageFlow->path().filterHandOff();
    return handOff.inFlight().size() + handOff.waiting();
}

void DeviceLumora::enableImageFiltering(bool on)
{
    m_imageFilteringEnabled = on;
    if (on && !m_imageFilter) {
        createImageFilter();
    } else if (!on && m_imageFilter) {
        m_imageFilter.reset();
        // The filter's queued frames died with it: their ids never come back.
        m_imageFlow->path().filterHandOff().clear();
    }
}

void DeviceLumora::createImageFilter()
{
    const auto kind = projectFilterSettings().type;
    if (!m_filteredFrames)
        m_filteredFrames = new app::QueuedHandOff(this);
    // Runs on the filter's worker: the frame is taken to the GUI thread.
    tracking::ImageFiltering::Output output = [this, handOff = m_filteredFrames](const CTgtImg& filtered, void* user) {
        const std::uint32_t frameId = frameIdOfUser(user);
        handOff->post([this, filtered, frameId] { onReceivedFilteredImage(filtered, frameId); });
    };
    std::unique_ptr<tracking::ImageFiltering> made = tracking::makeImageFilter(kind, std::move(output), false);
    if (!made)
        return;
    m_imageFilter.reset(new ImageFilter(std::move(made)));
    m_imageFlow->path().filterHandOff().clear();
    applyImageFilterParameters();
}

void DeviceLumora::applyImageFilterParameters()
{
    if (!m_imageFilter)
        return;
    const devset::ImageFilteringSettings& s = projectFilterSettings();
    tracking::ImageFiltering& filter = *m_imageFilter->filter;
    switch (s.type) {
    case devset::ImageFilteringSettings::eBackgroundEstimation: filter.setParameters(s.background); break;
    case devset::ImageFilteringSettings::eConvolution2D: filter.setParameters(s.convolution2D); break;
    case devset::ImageFilteringSettings::eAverage: filter.setParameters(s.average); break;
    case devset::ImageFilteringSettings::eGaussian: filter.setParameters(s.gaussian); break;
    case devset::ImageFilteringSettings::eMedian: filter.setParameters(s.median); break;
    case devset::ImageFilteringSettings::eBilateral: filter.setParameters(s.bilateral); break;
    case devset::ImageFilteringSettings::eNonLocalMeansDenoising: filter.setParameters(s.nonLocalMeans); break;
    }
}

bool DeviceLumora::handToImageFilter(const CTgtImg& frame)
{
    if (!m_imageFilter)
        return false;
    m_imageFlow->path().filterHandOff().handOff(frame, *m_imageFilter);
    return true;
}

void DeviceLumora::onReceivedFilteredImage(const CTgtImg& image, std::uint32_t frameId)
{
    // A frame of a filter since replaced or switched off is still shown.
    if (m_imageFilter)
        m_imageFlow->path().filterHandOff().onCompleted(frameId, *m_imageFilter);
    onHandleImage(image);
}

void DeviceLumora::onSetImageFilteringTypeChanged()
{
    if (m_imageFilter)
        createImageFilter();
}

void DeviceLumora::onSetImageFilteringParametersChanged() { applyImageFilterParameters(); }

void DeviceLumora::onSetTargetsInView(bool inView, bool)
{
    if (m_imageFilter)
        m_imageFilter->filter->setTargetsInView(inView);
}

void DeviceLumora::applyImageFilteringSwitch()
{
    if (!app::isMinifiedMode())
        enableImageFiltering(m_imageFilteringEnabled);
}

} // namespace gui
