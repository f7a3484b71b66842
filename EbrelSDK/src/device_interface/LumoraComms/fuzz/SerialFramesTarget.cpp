// Fuzz target: the byte stream of a serial-link sonar's line, in reads of the
// sizes the input gives, through the line's frame parser; each frame whose
// CRC holds goes to the network as the line hands it over (OnPortData), on
// to the routing, the sonar objects and the host's handler, which reads
// every byte each record claims. The input's layout is in SerialFramesInput.h.
//
// The network is not started, for the reason given in SonarReceiveTarget.cpp;
// its periodic jobs run here on the test clock.

#include "FakeTransport.h"
#include "FuzzBytes.h"
#include "FuzzSetup.h"
#include "RecordReader.h"
#include "SerialFramesInput.h"

#include "network/LumoraNetwork.h"
#include "serial/Crc16.h"
#include "serial/SerialFrame.h"
#include "sonar/LmrSonar.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace lmr;
using namespace lmr::fuzz;

class ToNetwork : public rdx::IDecode {
public:
    explicit ToNetwork(CLumoraNetwork& network) : m_network(network) {}
    int32_t decode(const uint8_t* payload, uint32_t length, uint16_t crc, bool) override
    {
        if (length == 0 || length > rdx::MaxFramePayload)
            std::abort();   // the parser handed over what no frame can hold
        if (rdx::crc16(payload, static_cast<uint16_t>(length)) != crc)
            return -1;
        m_network.OnPortData(serialinput::ComPort, payload, length);
        return 0;
    }

private:
    CLumoraNetwork& m_network;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes input(data, size);
    const uint8_t model = static_cast<uint8_t>(input.byte() % sonarinput::ModelCount);
    const uint8_t mode = static_cast<uint8_t>(1 + input.byte() % 5);

    test::FakePlatform fakes;
    auto network = std::make_unique<CLumoraNetwork>(fakes.platform());
    network->setSoftwareMode(mode);
    network->SetHandlerFunction(&readWholeRecord);
    const auto sonar = network->GetSonar(sonarinput::SonarId);
    if (!sonar)
        return 0;
    sonar->SetHeadType(sonarinput::Models[model]);

    ToNetwork decoder(*network);
    rdx::SerialFrameParser parser(decoder);
    while (!input.empty()) {
        const uint8_t advanceMs = input.byte();
        const uint16_t length = input.u16();
        const std::vector<uint8_t> bytes = input.take(length);
        if (advanceMs != 0) {
            fakes.clock->advanceMs(advanceMs);
            network->runPeriodicJobs();
        }
        if (!bytes.empty())
            parser.parse(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    fakes.clock->advanceMs(60);
    network->runPeriodicJobs();
    return 0;
}
