/*
 * Holds the last ping sent on each of the two streams and answers retry requests from its stored
 * bytes. A request type selects the stream and whether a run of lines or the whole ping is wanted.
 * A newer ping replaces the older one of its stream, so only the latest can be answered for.
 */
#include "PingMemory.h"

#include <algorithm>

namespace sonarsim {

namespace {
std::size_t slot(PingStream s) { return s == PingStream::Zoom ? 1 : 0; }
} // namespace

void PingMemory::remember(std::shared_ptr<const BuiltPing> ping)
{
    // ping must not be null, since its stream is read to find the slot.
    const std::size_t i = slot(ping->stream);
    m_last[i] = std::move(ping);
}

std::shared_ptr<const BuiltPing> PingMemory::last(PingStream stream) const
{
    return m_last[slot(stream)];
}

RetryAnswer PingMemory::answer(const RetryRequest& request, const RetryAnswering& answering) const
{
    RetryAnswer out;
    bool run = false;
    PingStream stream = PingStream::Ping;
    switch (request.requestType) {
    case retry::PingRun: run = true; break;
    case retry::PingWhole: break;
    case retry::ZoomRun: run = true; stream = PingStream::Zoom; break;
    case retry::ZoomWhole: stream = PingStream::Zoom; break;
    default: return out;
    }
    const auto ping = last(stream);
    if (!ping)
        return out;
    if (run) {
        if (!answering.answerRuns)
            return out;
        const std::size_t end = std::min<std::size_t>(std::size_t { request.firstLine } + request.lineCount, ping->lines.size());
        for (std::size_t i = request.firstLine; i < end; ++i) {
            // A line scripted never to arrive is left out of the answer too, and is not counted in
            // out.lines.
            if (ping->neverArrive.count(static_cast<uint16_t>(i)))
                continue;
            out.datagrams.push_back(ping->resentLine(static_cast<uint16_t>(i)));
            ++out.lines;
        }
    } else if (answering.answerWholePing) {
        // The answer to a whole-ping request is the tail datagram alone; no lines are sent again
        // here.
        out.datagrams.push_back(ping->tailBytes);
        ++out.tails;
    }
    return out;
}

} // namespace sonarsim
