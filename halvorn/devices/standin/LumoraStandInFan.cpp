#include "devices/standin/LumoraStandInFan.h"

#include "devices/standin/LumoraStandIns.h"

#include "opengl/lumora/DeviceLumoraRenderer.h"

namespace gui {

namespace {

constexpr int kSlaveHeadType = 50;

} // namespace

LumoraStandInFanSource::LumoraStandInFanSource(std::shared_ptr<LumoraHeadStandIn> head) : m_head(std::move(head)) {}

bool LumoraStandInFanSource::fanEnabled() const { return m_head->getStatus().isEnabled(); }

// Borrowed from the head: null before the first replayed frame, and replaced when the next one
// arrives.
const CTgtImg* LumoraStandInFanSource::frameToShow() const { return m_head->lastFrame(); }

std::uint64_t LumoraStandInFanSource::frameSerial() const { return m_head->frameSerial(); }

QString LumoraStandInFanSource::palette() const
{
    return m_head->palette().isEmpty() ? QStringLiteral("Spectrum") : m_head->palette();
}

double LumoraStandInFanSource::rendererValue() const { return m_head->rendererValue(); }

double LumoraStandInFanSource::range() const { return m_head->range(); }

QString LumoraStandInFanSource::displayName() const { return m_head->displayName(false); }

unsigned LumoraStandInFanSource::deviceId() const { return m_head->getDeviceID(); }

bool LumoraStandInFanSource::isSlaveHead() const { return m_head->typeId() == kSlaveHeadType; }

int LumoraStandInFanSource::groupPosition() const { return m_head->groupPosition(); }

QObject* makeLumoraStandInRenderer(const DeviceBasePtr& device)
{
    auto head = std::dynamic_pointer_cast<LumoraHeadStandIn>(device);
    if (!head)
        return nullptr;
    return new opengl::DeviceLumoraRenderer(std::make_shared<LumoraStandInFanSource>(head), head.get());
}

} // namespace gui
