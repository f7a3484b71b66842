// Fuzz target: datagrams from a sonar through the network object's receive
// entry, the routing, the sonar object's dispatch and ping path, to the
// host's handler, which reads every byte each record claims. The input's
// layout is in SonarReceiveInput.h.
//
// The network is not started: its worker would run the periodic jobs on its
// own timing, and a saved input must take the same path whenever it is
// replayed. The network's periodic jobs run here instead, on the test clock.

#include "FakeTransport.h"
#include "FuzzBytes.h"
#include "FuzzSetup.h"
#include "RecordReader.h"
#include "SonarReceiveInput.h"

#include "config/LmrPingConfig.h"
#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"

#include <memory>
#include <vector>

namespace {

using namespace lmr;
using namespace lmr::fuzz;

constexpr uint32_t SonarAddress = 0x7F000001;
// Past the ping path's stall period.
constexpr int64_t FinalAdvanceMs = 60;

sonarinput::Header readHeader(FuzzBytes& input)
{
    sonarinput::Header header;
    header.modelIndex = static_cast<uint8_t>(input.byte() % sonarinput::ModelCount);
    header.mode = static_cast<uint8_t>(1 + input.byte() % 5);
    header.settings = input.byte();
    header.runMode = input.byte();
    header.startBeam = input.byte();
    return header;
}

void configure(CLmrSonar& sonar, const sonarinput::Header& header)
{
    namespace setting = sonarinput::setting;
    sonar.SetHeadType(sonarinput::Models[header.modelIndex]);
    if (header.settings & setting::OtherFrequency)
        sonar.setLowFrequencyForTest(!sonar.lowFrequency());
    sonar.setSaturationFilter((header.settings & setting::SaturationFilter) ? 1 : 0, 8, 5);
    sonar.setTaggedMode((header.settings & setting::TaggedMode) != 0);
    sonar.setTransducerSector(static_cast<uint8_t>((header.settings >> setting::SectorShift) & 3));
    sonar.ConfigureAutoRangeFrequency((header.settings >> setting::AutoFrequencyShift) & 3, 0, 20.0);
    sonar.setRetryEnabled((header.settings & setting::RetryEnabled) != 0);
    sonar.setStartBeam(header.startBeam);
    sonar.editPingConfig([&](LmrPingConfig& config) {
        const uint16_t word = config.u16(LmrPingConfig::RunModeWord);
        config.setU16(LmrPingConfig::RunModeWord,
                      static_cast<uint16_t>((word & 0xFF00) | (header.runMode & sonarinput::RunModeBits)));
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    quietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes input(data, size);
    const sonarinput::Header header = readHeader(input);

    test::FakePlatform fakes;
    auto network = std::make_unique<CLumoraNetwork>(fakes.platform());
    network->setSoftwareMode(header.mode);
    network->SetHandlerFunction(&readWholeRecord);
    std::vector<uint16_t> ids{sonarinput::SonarId};
    if (header.runMode & sonarinput::WithAnySonar)
        ids.push_back(sonarinput::AnySonarId);
    for (uint16_t id : ids) {
        const auto sonar = network->GetSonar(id);
        if (!sonar)
            return 0;
        configure(*sonar, header);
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
            network->OnSonarData(SonarAddress, datagram, static_cast<uint32_t>(datagram.size()));
    }
    fakes.clock->advanceMs(FinalAdvanceMs);
    network->runPeriodicJobs();
    return 0;
}
