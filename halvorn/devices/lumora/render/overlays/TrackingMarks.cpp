/*
 * Turns a tracker's report into a list of marks in two steps. keepTargets cuts the report to the
 * capacity and converts each target into a slot; planTrackingMarks later picks colour, mesh mode,
 * line width and model matrix for each slot by tracking type, leaving Korrant targets to
 * planKorrant. The mesh modes are those of OGLTarget, whose outer ring has radius 1, so a matrix's
 * scale is the mark's radius in world units.
 */
#include "devices/lumora/render/overlays/TrackingMarks.h"

#include "devices/lumora/render/overlays/TrackingTargetMesh.h"

#include <algorithm>

namespace gui {

namespace {

constexpr int kPipeDetectionMethodTracking = 1;
constexpr int kKorrantDisplayNothing = 1;
constexpr int kKorrantDisplayTooCloseOnly = 2;
constexpr float kPipeMarkPixels = 50.0f;
constexpr float kTooClosePixels = 30.0f;

bool isPipeLay(int type) { return type == ePipeLay1 || type == ePipeLay2; }

// QMatrix4x4 multiplies on the right, so a vertex is scaled first, then rotated, then moved. In
// another order the ellipse would be skewed or swing around the world's origin.
QMatrix4x4 placed(const TrackingSlot& slot)
{
    QMatrix4x4 model;
    model.translate(slot.position);
    model.rotate(slot.angle, 0.0f, 0.0f, 1.0f);
    model.scale(slot.size);
    return model;
}

// Leaves out the slot's own size and angle. With size given as pixels times world units per pixel,
// the mark keeps its size on screen at any zoom: 50 pixels at scale 0.1 is a radius of 5.
QMatrix4x4 fixedSize(const TrackingSlot& slot, float size)
{
    QMatrix4x4 model;
    model.translate(slot.position);
    model.scale(size);
    return model;
}

// Replaces whatever alpha the configured colour had.
QColor opaque(QColor colour, double alpha = 1.0)
{
    colour.setAlphaF(alpha);
    return colour;
}

void planKorrant(const std::vector<TrackingSlot>& targets, const TrackingDrawSettings& settings, float scale,
                 bool blink, std::vector<TrackingMarkDraw>& marks)
{
    if (settings.korrantDisplayMode == kKorrantDisplayNothing)
        return;
    // Colour and mode carry over to a later target of no known class.
    QColor colour = Qt::red;
    int mode = OGLTarget::eRingAndCross;
    // The first flag found here wins, so a target with flags 0x12 takes the colour of class 10,
    // not of class 2.
    static const std::uint32_t kPriority[] = {eKorrantClass20, eKorrantClass10, eKorrantClass80,
                                              eKorrantClass4,  eKorrantClass2,  eKorrantClass40};
    for (const TrackingSlot& slot : targets) {
        if (!(slot.flags & eKorrantValid))
            continue;
        // Tested before the class and display mode rules, so a too-close target is drawn even when
        // detected targets are hidden or only too-close marks are wanted. Blinking switches its
        // alpha between 0.2 and 0.9.
        if (slot.flags & eKorrantTooClose) {
            colour = Qt::red;
            mode = OGLTarget::eBand;
            marks.push_back({opaque(colour, blink ? 0.2 : 0.9), mode, 1.5f, fixedSize(slot, scale * kTooClosePixels)});
            continue;
        }
        // Either bit hides the target, even beside a higher class, and leaves the carried-over
        // colour and mode as they were.
        if ((slot.flags & (eKorrantClass2 | eKorrantClass4)) && !settings.showDetectedTargets)
            continue;
        for (std::uint32_t flag : kPriority) {
            if (slot.flags & flag) {
                colour = settings.korrant.colourOf(flag);
                break;
            }
        }
        // Same precedence as the colours above, so both come from the same class: 0x60 gives class
        // 20's colour and both rings.
        if (slot.flags & (eKorrantClass20 | eKorrantClass10))
            mode = OGLTarget::eRings;
        else if (slot.flags & (eKorrantClass80 | eKorrantClass4 | eKorrantClass2))
            mode = OGLTarget::eOuterRing;
        else if (slot.flags & eKorrantClass40)
            mode = OGLTarget::eRingAndCross;
        if (settings.korrantDisplayMode == kKorrantDisplayTooCloseOnly)
            continue;
        marks.push_back({opaque(colour), mode, 1.5f, placed(slot)});
    }
}

} // namespace

KeptTargets keepTargets(const TrackedTargetsStatus& status, int trackingType)
{
    KeptTargets kept;
    // Of 150 reported targets the first 100 are kept; the rest do not count for tooClose either.
    const std::size_t count = std::min<std::size_t>(status.targets.size(), kTrackingSlotCapacity);
    kept.targets.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const TrackedTargetReport& target = status.targets[i];
        TrackingSlot slot;
        slot.position = target.position;
        // Halved because the ring has radius 1, with b along x and a along y: a = 4, b = 2 gives
        // (1, 2, 1).
        slot.size = QVector3D(float(target.b * 0.5), float(target.a * 0.5), 1.0f);
        // The sign flips because a positive angle in placed turns counter-clockwise with y up.
        slot.angle = -float(target.angle);
        slot.flags = target.flags;
        if (trackingType == eKorrant && (target.flags & eKorrantTooClose))
            kept.tooClose = true;
        kept.targets.push_back(slot);
    }
    return kept;
}

// Expects a single class bit. A combination such as 0x12 matches no case and yields an invalid
// colour.
QColor KorrantColours::colourOf(std::uint32_t flag) const
{
    switch (flag) {
    case eKorrantClass2: return class2;
    case eKorrantClass4: return class4;
    case eKorrantClass10: return class10;
    case eKorrantClass20: return class20;
    case eKorrantClass40: return class40;
    case eKorrantClass80: return class80;
    default: return {};
    }
}

QColor initialTrackingColour(int trackingType, const QColor& clickAndTrack, const QColor& pipeDetection,
                             const KorrantColours& korrant)
{
    if (trackingType == eClickAndTrack)
        return clickAndTrack;
    if (isPipeLay(trackingType))
        return pipeDetection;
    if (trackingType == eKorrant)
        return korrant.class10;
    return Qt::green;
}

std::vector<TrackingMarkDraw> planTrackingMarks(const std::vector<TrackingSlot>& targets,
                                                const TrackingDrawSettings& settings, float scale, bool blink)
{
    std::vector<TrackingMarkDraw> marks;
    // Pipe lay with the tracking method skips this branch and gets the sized, rotated rings of the
    // last one.
    if (isPipeLay(settings.trackingType) && settings.pipeDetectionMethod != kPipeDetectionMethodTracking) {
        for (const TrackingSlot& slot : targets)
            marks.push_back({opaque(settings.colour), OGLTarget::eRingAndCross, 1.5f,
                             fixedSize(slot, scale * kPipeMarkPixels)});
    } else if (settings.trackingType == eKorrant) {
        planKorrant(targets, settings, scale, blink, marks);
    } else {
        for (const TrackingSlot& slot : targets)
            marks.push_back({opaque(settings.colour), OGLTarget::eOuterRing, 2.0f, placed(slot)});
    }
    return marks;
}

} // namespace gui
