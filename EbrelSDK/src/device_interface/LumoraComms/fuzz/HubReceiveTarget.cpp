// Fuzz target: datagrams from a hub (the hub port's socket) through the
// network object's hub entry, the routing and the hub objects (status,
// serial data assembled into its ports' lines, acknowledgements, passed-on
// messages), to the host's hub handler, which reads every byte each record
// claims. The input's layout is in HubReceiveInput.h.
//
// The network is not started, for the reason given in SonarReceiveTarget.cpp;
// its periodic jobs run here on the test clock.

#include "FakeTransport.h"
#include "FuzzBytes.h"
#include "FuzzSetup.h"
#include "HubReceiveInput.h"
#include "RecordReader.h"

#include "hub/HubMessages.h"
#include "hub/LmrHub.h"
#include "network/LumoraNetwork.h"

#include <memory>
#include <vector>

namespace {

using namespace lmr;
using namespace lmr::fuzz;

constexpr uint32_t HubAddress = 0x7F000002;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes input(data, size);
    const uint8_t settings = input.byte();

    test::FakePlatform fakes;
    auto network = std::make_unique<CLumoraNetwork>(fakes.platform());
    network->SetHubHandlerFunction(&readWholeRecord);
    network->SetHandlerFunction(&readWholeRecord);
    std::vector<uint16_t> ids{hubinput::HubId};
    if (settings & hubinput::WithAnyHub)
        ids.push_back(hubinput::AnyHubId);
    for (uint16_t id : ids) {
        const auto hub = network->GetHub(id);
        if (!hub)
            return 0;
        if (settings & hubinput::SecondKind)
            hub->SetHubType(CLmrHub::HalyardHubModelCode);
        hubwire::PortSettings port;
        port.baudIndex = 9;
        port.dataFormat = static_cast<uint8_t>(1 + ((settings >> hubinput::FormatShift) & 3));
        port.stopBits = 1;
        for (uint32_t p = 0; p < CLmrHub::PortCount; ++p)
            hub->ConfigPort(p, port);
    }

    while (!input.empty()) {
        const uint8_t advanceMs = input.byte();
        const uint16_t length = input.u16();
        const std::vector<uint8_t> datagram = input.take(length);
        if (advanceMs != 0) {
            fakes.clock->advanceMs(advanceMs);
            network->runPeriodicJobs();
        }
        if (!datagram.empty())
            network->OnHubData(HubAddress, datagram, static_cast<uint32_t>(datagram.size()));
    }
    fakes.clock->advanceMs(60);
    network->runPeriodicJobs();
    return 0;
}
