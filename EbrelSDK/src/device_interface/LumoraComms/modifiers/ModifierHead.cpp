#include "modifiers/ModifierHead.h"

#include "head/LmrHeadParameters.h"

namespace lmr {

ModifierHead ModifierHead::from(const LmrHeadParameters& p)
{
    ModifierHead h;
    h.beams = p.beams();
    h.channels = p.channels();
    h.pitch = p.elementPitch();
    h.carrier = p.carrier();
    h.sampleRate = p.sampleRate();
    h.zoneCount = p.zoneCount();
    h.flashSets = p.flashSets();
    h.flashBase = p.flashBase();
    h.flashStride = p.flashStride();
    h.firstSpeedOfSound = p.firstSpeedOfSound();
    return h;
}

} // namespace lmr
