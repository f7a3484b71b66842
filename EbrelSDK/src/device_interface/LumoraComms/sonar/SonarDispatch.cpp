/*
 * Sorts received messages in two steps: the type byte selects a handling, and the handling gives
 * the shortest length that it may read. Both are pure lookups with no state, so they can be called
 * from any thread. A new type needs a case in the first switch, and one in the second if its
 * handling reads past the header.
 */
#include "sonar/SonarDispatch.h"

#include "wire/WireLayout.h"

namespace lmr {

SonarHandling sonarHandlingFor(uint8_t type)
{
    switch (type) {
    case 0x40: return SonarHandling::Status;
    case 0x41: return SonarHandling::PingHead;
    case 0x42: return SonarHandling::PingLine;
    case 0x43: return SonarHandling::PingTail;
    case 0x44: return SonarHandling::Acknowledgment;
    case 0x45: return SonarHandling::FlashBlock;
    // Has its own value, so a type that is expected but unused can be told from an unknown one.
    case 0x46: return SonarHandling::Ignored;
    case 0x47: return SonarHandling::ReportG;
    case 0x48: return SonarHandling::SerialDataLink0;
    case 0x49: return SonarHandling::MessageI;
    case 0x4A: return SonarHandling::MessageJ;
    case 0x4B: return SonarHandling::MessageK;
    case 0x4C: return SonarHandling::ReportL;
    case 0x4D: return SonarHandling::DeviceStatus;
    case 0x4E: return SonarHandling::ReportN;
    case 0x4F: return SonarHandling::SerialAcknowledgment;
    case 0x50: return SonarHandling::DetectionP;
    case 0x52: return SonarHandling::DetectionR;
    case 0x53: return SonarHandling::ReportS;
    case 0x54: return SonarHandling::ModifierAck;
    // Three types share one handling, so code that must tell them apart has to look at the type
    // byte again.
    case 0x57: case 0x58: case 0x5B: return SonarHandling::TableAck;
    case 0x59: return SonarHandling::SerialDataLink1;
    case 0xD5: return SonarHandling::ZoomHead;
    case 0xD6: return SonarHandling::ZoomLine;
    case 0xD7: return SonarHandling::ZoomTail;
    case 0xD9: return SonarHandling::BmgRescaleAck;
    case 0xDA: return SonarHandling::BeamTableAck;
    case 0xDC: return SonarHandling::H264Fragment;
    // Gaps in the ranges land here too, such as 0x51, 0x55 and 0x56.
    default: return SonarHandling::Unknown;
    }
}

size_t minimumLength(SonarHandling handling)
{
    switch (handling) {
    case SonarHandling::Status: return wire::StatusMinimumLength;
    case SonarHandling::Acknowledgment: return wire::AcknowledgmentLength;
    case SonarHandling::FlashBlock: return wire::FlashBlockLength;
    case SonarHandling::DeviceStatus: return wire::DeviceStatusMinimumLength;
    case SonarHandling::SerialAcknowledgment: return wire::SerialAckMinimumLength;
    case SonarHandling::ModifierAck: return wire::WordAckMinimumLength;
    case SonarHandling::TableAck:
    case SonarHandling::BmgRescaleAck:
    case SonarHandling::BeamTableAck: return wire::ByteAckMinimumLength;
    // The remaining handlings, Ignored and Unknown included, are promised only a header; whatever
    // they read beyond it needs its own length check.
    default: return wire::HeaderSize;
    }
}

} // namespace lmr
