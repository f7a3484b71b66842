// A sonar's settings and commands beyond the ping configuration: the serial
// rate codes in its configuration messages, the VDSL line profile it sends,
// the commands with rules of their own, and the model-group and production
// gates of the stored flags.
#include "NetworkFixture.h"

#include "wire/ByteOrder.h"

#include <chrono>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t Id = 0x0789;

class LmrSonarSettings : public NetworkFixture {
protected:
    std::shared_ptr<CLmrSonar> sonar;

    void TearDown() override
    {
        // Lets go of the sonar before the fixture takes down the network it came from.
        sonar.reset();
        NetworkFixture::TearDown();
    }

    // Brings up a sonar of the given model and drops what was sent on the way, so the tests count
    // only messages they cause themselves. Mode 3 is the production mode; the default 5 is not.
    void ready(int32_t model, int32_t mode = 5)
    {
        sonar = readySonar(Id, model, mode);
        sonar->setCommandTimings({0ms});
        transport().clearSent();
    }

    std::vector<std::vector<uint8_t>> sentOfType(uint8_t type) const
    {
        std::vector<std::vector<uint8_t>> out;
        // Keeps the order of sending. Empty datagrams are skipped first, as their type byte cannot
        // be read.
        for (const auto& d : fakes.transport->sent())
            if (!d.bytes.empty() && d.bytes[0] == type)
                out.push_back(d.bytes);
        return out;
    }
};

TEST_F(LmrSonarSettings, SerialRatesGoIntoTheirPortAndPortZeroIntoTheNetworkConfiguration)
{
    ready(28);
    sonar->editConfiguration([](DeviceConfiguration& c) {
        c.serial0.setModeFlags(0x02);
        c.serial0.setTimeStampFlags(0x01);
        c.network.setWord(NetworkConfigMessage::Routing, 0x0001);
    });

    // Any port but 0 is expected to stay out of the network configuration: port 1 stores its own
    // code, the network keeps the 9600 one, and nothing is sent.
    sonar->SetSerialRS232BaudRate(1, 115200);
    auto c = sonar->readConfiguration([](const DeviceConfiguration& d) { return d; });
    EXPECT_EQ(c.serial1.rateCode(), 0x186A006Cu);
    EXPECT_EQ(c.serial1.baudRate(), 115200u);
    EXPECT_EQ(c.network.rateCode(), 0xC3500516u);
    EXPECT_TRUE(transport().sent().empty());

    // Port 0 also sets the network rate and rebuilds part of the routing word from the port's
    // flags. Mode flag 0x02 gives 0x0004 and time stamp flag 0x01 gives 0x0100; with the 0x0001
    // already there that makes 0x0105.
    sonar->SetSerialRS232BaudRate(0, 115200);
    c = sonar->readConfiguration([](const DeviceConfiguration& d) { return d; });
    EXPECT_EQ(c.serial0.rateCode(), 0x186A006Cu);
    EXPECT_EQ(c.network.rateCode(), 0x186A006Cu);
    EXPECT_EQ(c.network.word(NetworkConfigMessage::Routing), 0x0105);
    const auto sent = sentOfType(0x31);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(readU32(sent[0].data(), NetworkConfigMessage::RateCode), 0x186A006Cu);

    // Changing the flag alone is not what is checked: the routing word is read after the next rate
    // change on port 0, where 0x0004 has gone and 0x0101 remains.
    sonar->editConfiguration([](DeviceConfiguration& d) { d.serial0.setModeFlags(0); });
    sonar->SetSerialRS232BaudRate(0, 14400);   // unlisted for the network, listed for the port
    c = sonar->readConfiguration([](const DeviceConfiguration& d) { return d; });
    EXPECT_EQ(c.serial0.rateCode(), 0xC3500364u);
    EXPECT_EQ(c.network.word(NetworkConfigMessage::Routing), 0x0101);

    // Set directly, the network rate follows the network's own list, which lacks 14400, so the
    // 9600 code is stored.
    sonar->SetNetworkRS232BaudRate(14400);
    c = sonar->readConfiguration([](const DeviceConfiguration& d) { return d; });
    EXPECT_EQ(c.network.rateCode(), 0xC3500516u);
}

TEST_F(LmrSonarSettings, VdslSettingSendsItsProfileUnlessAlreadyAppliedOnAnUpLink)
{
    ready(28);
    struct Step {
        int32_t state;
        uint16_t setting;
        bool sent;
        uint16_t stored;
    };
    // The steps share one sonar and depend on their order, since each starts from the setting the
    // step before it stored. In state 2 the setting is kept but not sent. A number without a
    // profile is stored too, although no message goes out.
    const Step steps[] = {
        {4, 0, false, 0},        // the stored one on an up link
        {4, 3, true, 3},
        {4, 0xFFFF, true, 3},    // re-applies the stored one
        {3, 3, true, 3},         // a link in trouble takes it again
        {2, 3, false, 3},
        {4, 7, false, 7},        // no such profile: nothing sent
    };
    for (const Step& s : steps) {
        sonar->setDeviceState(s.state);
        // Comes after the state change, so that anything this sets off is not counted as the
        // profile message.
        transport().clearSent();
        sonar->SetVDSLSetting(s.setting);
        const auto sent = sentOfType(0x32);
        ASSERT_EQ(sent.size(), s.sent ? 1u : 0u) << s.state << " " << s.setting;
        EXPECT_EQ(sonar->vdslSetting(), s.stored);
        if (!s.sent)
            continue;
        // 8 header bytes, the length, the switch entry and 22 entries of 6 bytes. The last entry
        // ends with the value and the one before it with the address, which puts them 2 and 8
        // bytes before the end.
        ASSERT_EQ(sent[0].size(), 8u + 2 + 2 + 22 * 6);
        EXPECT_EQ(readU16(sent[0].data(), 10), 86);
        // Profile 3's last write: line setting 2.
        EXPECT_EQ(readU16(sent[0].data(), sent[0].size() - 8), 0x5B10);
        EXPECT_EQ(readU16(sent[0].data(), sent[0].size() - 2), 0x0201);
    }
}

TEST_F(LmrSonarSettings, LinkResetAskedByTheStatusSendsTheStoredProfile)
{
    ready(28);
    // Stores profile 1 and sends it at once; that message is cleared so that only the one caused
    // by the status is counted.
    sonar->SetVDSLSetting(1);
    transport().clearSent();
    StatusFields f;
    f.id = Id;
    f.model = 28;
    f.linkWord = 0x0005;   // VDSL, reset asked
    deliver(status(f));
    const auto sent = sentOfType(0x32);
    ASSERT_EQ(sent.size(), 1u);
    // The registers start at byte 12 and take 12 bytes each, with the value in the last two. Index
    // 5 is therefore read at 12 + 60 + 10 = 82.
    EXPECT_EQ(readU16(sent[0].data(), 12 + 12 * 5 + 10), 0xAA01);   // 0x5B1A of profile 1
}

TEST_F(LmrSonarSettings, DaBoardPowerOffGoesOutOnceUntilTheNodesReportAgain)
{
    ready(28);
    sonar->SetDABoardPowerOff();
    // The repeat is swallowed: one message is expected for the two calls.
    sonar->SetDABoardPowerOff();
    EXPECT_EQ(sentOfType(0xC8).size(), 1u);

    StatusFields f;
    f.id = Id;
    f.model = 28;
    // A status from this source makes the command available again. The sent list is not cleared in
    // between, so the 2 below is the total.
    f.source = 4;
    deliver(status(f));
    sonar->SetDABoardPowerOff();
    EXPECT_EQ(sentOfType(0xC8).size(), 2u);
}

TEST_F(LmrSonarSettings, ProductionCommandsActOnlyInProductionMode)
{
    // Runs the same calls in both modes, and the last mode is the one that lets them through.
    for (int32_t mode : {5, 3}) {
        ready(28, mode);
        const bool production = mode == 3;
        sonar->editPingConfig([](LmrPingConfig& p) { p.setU16(LmrPingConfig::MainGainWord, 0x0123); });
        // When accepted, the call returns 4096 and sets that same bit, 0x1000, in the main gain
        // word: 0x0123 becomes 0x1123 and the lower bits stay. When refused, it returns 0 and
        // changes nothing.
        EXPECT_EQ(sonar->SetFixedFWGain(5000), production ? 4096u : 0u) << mode;
        EXPECT_EQ(sonar->pingConfig().u16(LmrPingConfig::MainGainWord), production ? 0x1123 : 0x0123) << mode;
        EXPECT_EQ(sentOfType(0xF1).size(), production ? 1u : 0u) << mode;
        sonar->ProgramVelocimeterCoeffs(1, 2);
        EXPECT_EQ(sentOfType(0x24).size(), production ? 1u : 0u) << mode;
        sonar->SetFixedDecimation(9);
        EXPECT_EQ(sonar->settings().fixedDecimation, production ? 9 : 0) << mode;
        // The sonar goes before its network, and a new network is built on the same fakes, so the
        // next mode starts without stored settings.
        sonar.reset();
        network.reset();
        network = std::make_unique<CLumoraNetwork>(fakes.platform());
    }
}

TEST_F(LmrSonarSettings, SerialLinkFlagsOnlyForSerialLinkHeads)
{
    // Model 31 is the serial-link head and 28 is not. For 28 the setters return 0 and the flags
    // stay off.
    for (int32_t model : {28, 31}) {
        ready(model);
        const bool serialLink = model == 31;
        EXPECT_EQ(sonar->EnableH264(1), serialLink ? 1 : 0) << model;
        EXPECT_EQ(sonar->settings().h264Enabled.load(), serialLink) << model;
        EXPECT_EQ(sonar->SetNoiseReduction(1), serialLink ? 1 : 0) << model;
        sonar->SetBeamFormerMode(1);
        // Read after both noise reduction and the beam former mode were turned on, so a
        // serial-link head has 0x0002 and 0x0004 set together. Turning noise reduction off again
        // clears 0x0002 and leaves 0x0004.
        const uint16_t flags = sonar->pingConfig().u16(LmrPingConfig::BeamFormerFlags);
        EXPECT_EQ((flags & 0x0006) == 0x0006, serialLink) << model;
        if (serialLink) {
            sonar->SetNoiseReduction(0);
            EXPECT_EQ(sonar->pingConfig().u16(LmrPingConfig::BeamFormerFlags) & 0x0006, 0x0004);
        }
        sonar.reset();
        network.reset();
        network = std::make_unique<CLumoraNetwork>(fakes.platform());
    }
}

TEST_F(LmrSonarSettings, HeadQueriesFollowTheModel)
{
    ready(49);
    sonar->ConfigureAutoRangeFrequency(1, 0, 30.0);   // low frequency
    // The aperture depends on the frequency chosen just before: 90 for low and 80 for high on this
    // model.
    EXPECT_EQ(sonar->GetLumoraAperture(), 90);
    sonar->ConfigureAutoRangeFrequency(2, 0, 30.0);   // high: the aperture query re-applies the sector
    EXPECT_EQ(sonar->GetLumoraAperture(), 80);
    const LmrHeadParameters head = sonar->headParameters();
    // The queries have to agree with the head parameters as they are after the switch to high
    // frequency.
    EXPECT_EQ(sonar->GetRxNumChans(), head.channels());
    EXPECT_GT(sonar->GetRxNumChans(), 0);
    EXPECT_DOUBLE_EQ(sonar->GetRxIES(), static_cast<double>(head.elementPitch()));
}

} // namespace
} // namespace lmr::test
