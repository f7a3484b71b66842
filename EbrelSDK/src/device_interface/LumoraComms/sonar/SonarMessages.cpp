// Dispatch of the messages routed to a sonar.
#include "sonar/LmrSonar.h"
#include "LumoraComms/ModelGroups.h"

#include "transfer/CoefficientsPacket.h"
#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include "LumoraComms/LmrTypes.h"

namespace lmr {

// Counts the message, checks its length twice and passes it to the component that handles its
// type. A message that is too short is counted as received and as dropped, but not under its
// handling.
void CLmrSonar::OnMessage(uint32_t count, const uint8_t* message)
{
    countReceivedMessage();
    // The header has to be complete before the type byte can be read from it.
    if (!message || count < wire::HeaderSize) {
        countDroppedMessage();
        return;
    }
    const SonarHandling handling = sonarHandlingFor(message[wire::TypeOffset]);
    // The minimum depends on the handling and must be checked before the switch, since cases such
    // as BmgRescaleAck read message[8] without looking at count.
    if (count < minimumLength(handling)) {
        countDroppedMessage();
        return;
    }
    ++m_handled[static_cast<size_t>(handling)];

    switch (handling) {
    case SonarHandling::Status: OnSonarStatus(message, count); break;
    case SonarHandling::Acknowledgment: OnAck(message, count); break;
    case SonarHandling::FlashBlock: OnFlashBlock(message, count); break;
    case SonarHandling::Ignored: break;
    case SonarHandling::ReportG: Report(handler::MessageG, -1, message, count); break;
    case SonarHandling::MessageI: OnMessageI(message, count); break;
    case SonarHandling::MessageJ: OnMessageJ(message, count); break;
    case SonarHandling::MessageK: OnMessageK(message, count); break;
    case SonarHandling::ReportL: Report(handler::MessageL, -1, message, count); break;
    case SonarHandling::DeviceStatus: OnStatus(message, count); break;
    case SonarHandling::ReportN: Report(handler::MessageN, -1, message, count); break;
    case SonarHandling::SerialAcknowledgment:
        // The link takes the acknowledgment first, so its state is already updated when the host's
        // handler sees the message.
        OnSerialAcknowledgment(message);
        Report(handler::SerialAcknowledgment, -1, message, count);
        break;
    case SonarHandling::ReportS: Report(handler::MessageS, -1, message, count); break;
    case SonarHandling::ModifierAck: m_geometry.onModifierAck(readU16(message, 8)); break;
    case SonarHandling::TableAck: OnTableAck(message, count); break;
    case SonarHandling::BmgRescaleAck:
        m_bmgRescale.StoreAcknowledgement(message[8]);
        m_geometry.wake();
        break;
    case SonarHandling::BeamTableAck: m_beamTableUpload.OnAcknowledge(message[8]); break;
    case SonarHandling::PingHead: m_pingPath->RxPingHead(message, count); break;
    case SonarHandling::PingLine: m_pingPath->RxPingLine(message, count); break;
    case SonarHandling::PingTail: m_pingPath->RxPingTail(message, count); break;
    case SonarHandling::ZoomHead: m_pingPath->OnZoomHead(message, count); break;
    // Zoom lines and tails count only when they carry this sonar's device ID; others are ignored
    // without being counted as dropped. The zoom head above is passed on without this test.
    case SonarHandling::ZoomLine:
        if (readU16(message, wire::DeviceIdOffset) == GetDeviceID())
            m_pingPath->OnZoomLine(message, count);
        break;
    case SonarHandling::ZoomTail:
        if (readU16(message, wire::DeviceIdOffset) == GetDeviceID())
            m_pingPath->OnZoomTail(message, count);
        break;
    case SonarHandling::H264Fragment: m_pingPath->OnH264Fragment(message, count); break;
    case SonarHandling::DetectionP:
    case SonarHandling::DetectionR:
        // A message the detection refuses is counted as dropped, although it has already been
        // counted under its handling.
        if (!m_detection.onMessage(message, count))
            countDroppedMessage();
        break;
    case SonarHandling::SerialDataLink0:
    case SonarHandling::SerialDataLink1: OnSerialData(message, count); break;
    case SonarHandling::Unknown:
    case SonarHandling::Count: OnUnknownMessage(message, count); break;
    }
}

void CLmrSonar::OnSerialAcknowledgment(const uint8_t* message)
{
    // Byte 8 names the link: 0x2A means link 0 and anything else link 1. In tagged mode a message
    // from source 4 belongs to link 1 whatever byte 8 says. Byte 9 is then handed to that link as
    // the acknowledged value.
    int link = message[8] == 0x2A ? 0 : 1;
    if (m_settings.taggedMode && message[wire::SourceOffset] == 4)
        link = 1;
    m_serialLinks[static_cast<size_t>(link)].acknowledge(message[9]);
}

// Current models acknowledge blocks of the gain table, the others whole range tables, so the model
// decides how the same kind of message is read.
void CLmrSonar::OnTableAck(const uint8_t* message, uint32_t count)
{
    const int32_t code = modelCode();
    if (isCurrentModel(code)) {
        // Answers a block of the gain-table transfer running now, if any.
        const auto ack = CGainCoefficientsPacket::FromAcknowledgement(message, count,
                                                                      gainTableFrequencyFlag(code, lowFrequency()));
        // An acknowledgment that can't be parsed for this model and frequency yields no value and
        // leaves the transfer untouched.
        if (ack)
            m_gainTableTransfer.OnAcknowledge(*ack);
        return;
    }
    const bool rangeTables = !isCurrentModel(code);
    if (!rangeTables)
        return;
    const uint8_t type = message[wire::TypeOffset];
    // Type 0x5B stops here; without this line it would be taken for an acknowledgment of table B.
    if (type == 0x5B)
        return;
    // Type 0x57 acknowledges table A and every other type that gets this far table B, with byte 8
    // passed along.
    m_geometry.onRangeTableAck(type == 0x57 ? RangeTable::A : RangeTable::B, message[8]);
}

} // namespace lmr
