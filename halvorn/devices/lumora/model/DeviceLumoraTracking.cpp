// The model's target tracking and data-output slots: each
// hands over to its component.

#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"

namespace gui {

// ---- target tracking ----

void DeviceLumora::onSetTargetTrackingState(bool enabled)
{
    m_trackingAskedFor = enabled;
    m_imageFlow->refreshTrackingTextSource();
    m_imageFlow->tracking().onSetTargetTrackingState(enabled);
}

void DeviceLumora::setReplayMode(bool replay)
{
    const bool wasPassive = isPassive();
    DeviceBase::setReplayMode(replay);
    const lumora::LumoraTrackingControl& tracking = m_imageFlow->tracking();
    if (isPassive()) {
        if (m_trackingAskedFor && !tracking.hasTracker() && !tracking.selectingTemplate())
            onSetTargetTrackingState(true);
    } else if (wasPassive) {
        onSetTargetTrackingState(false);
    }
}

void DeviceLumora::onSetTargetTrackingType(int type) { m_imageFlow->tracking().onSetTargetTrackingType(type); }

void DeviceLumora::onSetTargetTrackingMode(uint index) { m_imageFlow->tracking().onSetTargetTrackingMode(index); }

void DeviceLumora::onSetShowDetectedTargets(bool show) { m_imageFlow->tracking().onSetShowDetectedTargets(show); }

void DeviceLumora::onSetMatchTemplateMethod(uint index) { m_imageFlow->tracking().onSetMatchTemplateMethod(index); }

void DeviceLumora::onChangeActiveTrackingState() { m_imageFlow->tracking().onChangeActiveTrackingState(); }

void DeviceLumora::onSetKorrantAlertDistance(bool tooClose) { m_imageFlow->tracking().onSetKorrantAlertDistance(tooClose); }

// ---- data outputs ----

bool DeviceLumora::hasSerialRemV4Output() const
{
    return lumora::hasSerialRemV4Output(m_imageFlow->outputs().routing());
}

void DeviceLumora::onSetRemV4Output(console::RemV4OutputRequest config)
{
    m_imageFlow->outputs().onSetRemV4Output(config);
    m_imageFlow->refreshTrackingTextSource();
}

void DeviceLumora::onSetPKRVTRFrequency(uint rate) { m_imageFlow->outputs().onSetPKRVTRFrequency(rate); }

void DeviceLumora::onSetPKRVTRFrame(uint frame)
{
    m_imageFlow->outputs().onSetPKRVTRFrame(frame);
    m_imageFlow->refreshTrackingTextSource();
}

void DeviceLumora::onSetViewPKRVTR(bool visible) { m_imageFlow->outputs().onSetViewPKRVTR(visible); }

void DeviceLumora::onSetViewUDP(bool visible) { m_imageFlow->outputs().onSetViewUDP(visible); }

} // namespace gui
