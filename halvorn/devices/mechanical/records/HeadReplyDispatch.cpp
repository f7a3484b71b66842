/*
 * Reads the type byte of one reply, runs the decoder for that type and passes the result to the
 * matching sink method. At most one sink method is called per reply, synchronously, before the
 * function returns true. A false result means the sink was not touched.
 */
#include "devices/mechanical/records/HeadReplyDispatch.h"

namespace mechsonar {

namespace {

bool isHeadNode(unsigned node) { return node >= 2 && node <= 9; }

} // namespace

// Types without a case, such as ReplyRemoteControl, end in the default and are dropped.
bool dispatchHeadReply(const std::uint8_t* record, std::size_t length, HeadReplySink& sink)
{
    const auto type = replyTypeOf(record, length);
    if (!type)
        return false;
    switch (*type) {
    case ReplyVersion:
        if (const auto reply = decodeFixed<VersionMsg>(record, length)) {
            sink.version(*reply);
            return true;
        }
        return false;
    case ReplyScanData:
        // Not const, unlike the other results, so that the move below hands the sample vectors
        // over instead of copying them.
        if (auto reply = decodeScanReply(record, length)) {
            sink.scan(std::move(*reply));
            return true;
        }
        return false;
    case ReplyUserBlock:
        // Reading the node byte needs no length check of its own, because replyTypeOf has already
        // refused a null record or one shorter than the 8-byte head.
        if (!isHeadNode(record[kReplyNodeOffset]))
            return false;
        // The layout is chosen by the length word and not by the reply's size. A 150-byte reply
        // whose word says 186 is dropped for being shorter than 194 bytes, and is not tried as a
        // digital block.
        if (isOlderDesignUserBlock(record, length)) {
            if (const auto reply = decodeSonUserReply(record, length)) {
                sink.sonUserBlock(*reply);
                return true;
            }
            return false;
        }
        if (const auto reply = decodeDigSonUserReply(record, length)) {
            sink.digSonUserBlock(*reply);
            return true;
        }
        return false;
    case ReplyAuxText:
        if (const auto text = decodeAuxText(record, length)) {
            sink.auxText(*text);
            return true;
        }
        return false;
    case ReplyFpgaVersion:
        if (const auto reply = decodeFixed<FpgaVersionMsg>(record, length)) {
            sink.fpgaVersion(*reply);
            return true;
        }
        return false;
    case ReplyFpgaCalibration:
        if (const auto reply = decodeFixed<FpgaCalibrationMsg>(record, length)) {
            sink.fpgaCalibration(*reply);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace mechsonar
