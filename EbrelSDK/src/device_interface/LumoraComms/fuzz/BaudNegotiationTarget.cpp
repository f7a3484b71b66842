// Fuzz target: the replies a serial-link sonar gives its host's baud
// negotiation (status, turn, agreement, echo, and anything else), against
// either kind's negotiator on a test clock. Whatever comes, the negotiator
// only ever asks the line for rates of its table, its rate index stays in
// the table, and the test messages it sends are whole. The input's layout is
// in BaudNegotiationInput.h.

#include "BaudNegotiationInput.h"
#include "FuzzBytes.h"

#include "serial/NegotiateComm.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace lmr::fuzz;

class Line final : public rdx::IFtdi {
public:
    explicit Line(std::vector<uint32_t> rates) : m_rates(std::move(rates)) {}
    int32_t setBaudRate(uint32_t baud) override
    {
        if (std::find(m_rates.begin(), m_rates.end(), baud) == m_rates.end())
            std::abort();   // a rate the negotiator has no business asking for
        return 0;
    }
    int32_t send(const uint8_t* message, uint32_t length) override
    {
        if (!message || length == 0)
            std::abort();
        volatile uint8_t last = message[length - 1];
        (void)last;
        return 0;
    }
    void emitStayAlive() override {}

private:
    std::vector<uint32_t> m_rates;
};

template <typename Table>
std::vector<uint32_t> ratesOf(const Table& table)
{
    return std::vector<uint32_t>(table.begin(), table.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes input(data, size);
    const uint8_t settings = input.byte();
    const bool zephal = settings & baudinput::ZephalKind;
    const bool fullDuplex = settings & baudinput::FullDuplex;
    int64_t now = 7'000'000'000;
    const auto clock = [&now] { return now; };
    Line line(zephal ? ratesOf(rdx::NegotiateZephalComm::Rates) : ratesOf(rdx::NegotiateR140Comm::Rates));
    std::unique_ptr<rdx::NegotiateComm> negotiator;
    size_t tableSize = 0;
    if (zephal) {
        negotiator = std::make_unique<rdx::NegotiateZephalComm>(line, fullDuplex, clock);
        tableSize = rdx::NegotiateZephalComm::Rates.size();
    } else {
        negotiator = std::make_unique<rdx::NegotiateR140Comm>(line, fullDuplex, clock);
        tableSize = rdx::NegotiateR140Comm::Rates.size();
    }
    negotiator->restart(fullDuplex);
    while (!input.empty()) {
        now += static_cast<int64_t>(input.byte()) * 1'000'000;
        const uint8_t form = input.byte() % 3;
        const std::vector<uint8_t> bytes = input.take(input.u16());
        if (form == baudinput::TimeCheck) {
            negotiator->onMessage(nullptr, 0);
        } else if (form == baudinput::Message) {
            // An exact-size copy, so that a read past the message is caught.
            std::unique_ptr<uint8_t[]> message(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
            std::copy(bytes.begin(), bytes.end(), message.get());
            negotiator->onMessage(bytes.empty() ? nullptr : message.get(), static_cast<uint32_t>(bytes.size()));
        } else {
            std::vector<uint8_t> reply(negotiator->testMessage().begin(), negotiator->testMessage().end());
            reply[0] = rdx::NegotiateComm::ReplyType;
            for (size_t i = 0; i < bytes.size() && baudinput::PatchFrom + i < reply.size(); ++i)
                reply[baudinput::PatchFrom + i] = bytes[i];
            negotiator->onMessage(reply.data(), static_cast<uint32_t>(reply.size()));
        }
        // Only the second kind marks "no rate yet" with -1; its rate then reads as the first.
        const int32_t index = negotiator->rateIndex();
        if (index < (zephal ? -1 : 0) || index >= static_cast<int32_t>(tableSize))
            std::abort();
        negotiator->currentRate();
    }
    return 0;
}
