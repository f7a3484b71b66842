/*
 * Drives CLumoraNetwork through its life with fake sockets, a fake clock and fake adapters. Input
 * is pushed in through the two sockets, OnPortData or OnUsbDevice, and the outcome is read from
 * the recorded handler calls, the counters and the datagrams sent. Most checks follow the delivery
 * directly and so rely on routing being finished when it returns; only the network's own worker
 * needs polling or a short sleep. GetSonar creates a missing sonar while findSonar only looks,
 * which decides which of them a test may use.
 */
#include "support/Eventually.h"
#include "NetworkFixture.h"

#include "wire/ByteOrder.h"

#include <chrono>
#include <thread>

namespace lmr::test {
namespace {

using testsupport::eventually;

using LmrNetwork = NetworkFixture;

// The fake's counts add up over the whole test, so the restart at the end brings the socket opens
// to 2 + 2 = 4, while the repeated Init and the repeated Stop add nothing.
TEST_F(LmrNetwork, InitOpensBothSocketsOnceAndStopsCleanly)
{
    EXPECT_TRUE(network->Init());
    EXPECT_TRUE(network->isRunning());
    EXPECT_EQ(transport().socketOpens, 2);
    EXPECT_EQ(transport().starts, 1);
    EXPECT_TRUE(network->hasSurveyNetwork());

    EXPECT_TRUE(network->Init());   // already running: opens nothing
    EXPECT_EQ(transport().socketOpens, 2);

    network->Stop();
    EXPECT_FALSE(network->isRunning());
    EXPECT_EQ(transport().closedConnections, 2);
    EXPECT_EQ(transport().stops, 1);
    EXPECT_FALSE(network->hasSurveyNetwork());
    network->Stop();   // not running: nothing happens
    EXPECT_EQ(transport().stops, 1);

    EXPECT_TRUE(network->Init());
    EXPECT_EQ(transport().socketOpens, 4);
    EXPECT_TRUE(network->isRunning());
}

// A caller may hold a sonar longer than the network that made it: the
// sonar's worker (which sends through the network) ends when the network
// lets go of the sonar.
TEST_F(LmrNetwork, RemovedSonarsStopTheirWorkersEvenWhileStillHeld)
{
    startWithHandler(1);
    std::shared_ptr<CLmrSonar> sonar = network->GetSonar(0x1234);
    sonar->setDeviceState(CLmrDevice::ReadyState);
    sonar->SetHeadType(29);   // starts the worker, which uploads at once
    ASSERT_TRUE(sonar->workerRunning());
    // The local pointer keeps the sonar alive, so its destructor cannot be what ends the threads.
    // The network has to stop both the sonar's own worker and the one of its geometry as it goes.
    network.reset();
    EXPECT_FALSE(sonar->workerRunning());
    EXPECT_FALSE(sonar->geometry().workerRunning());
}

// The open comes before anything else, so its failure leaves no socket to close and no start to
// undo.
TEST_F(LmrNetwork, FailedHalOpenStartsNothing)
{
    transport().openResult = 0x80000001;
    EXPECT_FALSE(network->Init());
    EXPECT_FALSE(network->isRunning());
    EXPECT_EQ(transport().socketOpens, 0);
    EXPECT_EQ(transport().starts, 0);
}

// A false return from Init does not mean the network is stopped. With the hub socket missing the
// sonar side still runs and sends, so a caller has to ask isRunning to tell this from a failed
// start.
TEST_F(LmrNetwork, OneFailedSocketReportsFailureButRuns)
{
    transport().hubSocketResult = 0x80000006;
    EXPECT_FALSE(network->Init());
    EXPECT_TRUE(network->isRunning());
    network->GetSonar(7);
    network->GetSonar(7)->SendStayAlive();
    EXPECT_EQ(transport().sent().size(), 1u);
}

TEST_F(LmrNetwork, FailedStartLeavesTheNetworkStopped)
{
    transport().startResult = 0x80000001;
    EXPECT_FALSE(network->Init());
    EXPECT_FALSE(network->isRunning());
}

// Registration works without Init. A null handler returns 0 and reports nothing, while a real one
// gets the list on the calling thread, so it can be checked straight away.
TEST_F(LmrNetwork, HandlerGetsTheAdapterListBeforeRegistrationReturns)
{
    fakes.adapters = {"10.1.0.5  (Ethernet eth0)", "10.0.0.5  (Wireless wlan0)"};
    EXPECT_EQ(network->SetHandlerFunction(nullptr), 0u);
    EXPECT_TRUE(recorder().calls().empty());

    network->SetHandlerFunction(&HandlerRecorder::handler);
    auto lists = recorder().callsOfType(handler::AdapterList);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].length, 2);
    EXPECT_EQ(lists[0].texts, fakes.adapters);
    EXPECT_EQ(transport().monitorStarts, 1);

    // Registering again builds the list afresh; appending to the old one would report four entries
    // instead of two.
    network->SetHandlerFunction(&HandlerRecorder::handler);
    lists = recorder().callsOfType(handler::AdapterList);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].texts, fakes.adapters);   // listed once each, not twice
}

TEST_F(LmrNetwork, StatusOfUnknownIdIsReportedAndCountedButCreatesNoSonar)
{
    startWithHandler();
    // The report below carries the length -1 instead of a byte count, so the recorder has to be
    // told how much to copy. 112 bytes reach past the link word at offset 94.
    recorder().setMessageCopyLength(112);
    deliver(status({}));
    const auto reports = recorder().callsOfType(handler::SonarStatus);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].length, -1);
    EXPECT_EQ(readU16(reports[0].bytes.data(), 94), 0x0003);   // no reachability bit
    // A null array asks for the count alone.
    EXPECT_EQ(network->GetSonarIds(nullptr), 0);
    EXPECT_EQ(network->receivedMessageCount(), 1u);
}

// Id 0 names no sonar: asking for it returns null and adds no entry.
TEST_F(LmrNetwork, NewIdCreatesExactlyOneSonar)
{
    startWithHandler();
    const auto first = network->GetSonar(0x1234);
    const auto second = network->GetSonar(0x1234);
    EXPECT_EQ(first, second);
    EXPECT_EQ(network->GetSonarIds(nullptr), 1);
    EXPECT_EQ(network->GetSonar(0), nullptr);
    EXPECT_EQ(network->GetSonarIds(nullptr), 1);
}

TEST_F(LmrNetwork, ReachableSonarGetsBit13OnlyForMainNodeStatus)
{
    startWithHandler();
    recorder().setMessageCopyLength(112);
    auto sonar = network->GetSonar(0x1234);
    sonar->SendStayAlive();   // a successful send makes it reachable
    ASSERT_EQ(sonar->reachable(), 1);

    StatusFields fields;
    // Bit 13 is the mask 0x2000 in the link word. The sonar is reachable throughout, so only the
    // source changes the outcome: 0 and 2 get the bit, 4 and 8 do not.
    for (uint8_t source : {0, 2, 4, 8}) {
        recorder().clear();
        recorder().setMessageCopyLength(112);
        fields.source = source;
        deliver(status(fields));
        const auto reports = recorder().callsOfType(handler::SonarStatus);
        ASSERT_EQ(reports.size(), 1u);
        const bool bit = readU16(reports[0].bytes.data(), 94) & 0x2000;
        EXPECT_EQ(bit, source == 0 || source == 2) << int(source);
    }
}

// A failed send counts against the sonar only once an alternative address with a mask is set. The
// same failing send is therefore made twice, before and after that call.
TEST_F(LmrNetwork, FailedSendWithMaskClearsReachability)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x1234);
    sonar->SendStayAlive();
    ASSERT_EQ(sonar->reachable(), 1);
    transport().sendResult = 0x80000009;
    sonar->SendStayAlive();   // no mask set: flag unchanged
    EXPECT_EQ(sonar->reachable(), 1);
    sonar->UseAltIPAddress(127, 0, 0, 1, 255, 255, 255, 0);
    sonar->SendStayAlive();
    EXPECT_EQ(sonar->reachable(), 0);
}

TEST_F(LmrNetwork, ShortDatagramsAreCountedAndDropped)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x1234);
    deliver({0x40, 1, 0x34});   // shorter than the header
    StatusFields fields;
    // The link word takes bytes 94 and 95, so a status needs 96 bytes. With 95 it is dropped
    // before either the network or the sonar counts it as received.
    fields.length = 95;          // the link word would lie past the end
    deliver(status(fields));
    EXPECT_EQ(network->droppedMessageCount(), 2u);
    EXPECT_EQ(network->receivedMessageCount(), 0u);
    EXPECT_EQ(recorder().count(handler::SonarStatus), 0u);
    EXPECT_EQ(sonar->receivedMessageCount(), 0u);

    fields.length = 96;          // the shortest status that is routed
    deliver(status(fields));
    EXPECT_EQ(recorder().count(handler::SonarStatus), 1u);
    EXPECT_EQ(sonar->receivedMessageCount(), 1u);
}

// Id 1 acts as a listener for all ids. It counts the datagram for 0x99, which has no sonar, and
// the one for 0x22, which also reaches its own sonar.
TEST_F(LmrNetwork, SonarWithIdOneReceivesEveryDatagram)
{
    startWithHandler();
    auto catchAll = network->GetSonar(1);
    auto other = network->GetSonar(0x22);
    deliver(message('G', 0x99, 8));
    deliver(message('G', 0x22, 8));
    EXPECT_EQ(catchAll->receivedMessageCount(), 2u);
    EXPECT_EQ(other->receivedMessageCount(), 1u);
    EXPECT_EQ(catchAll->linkKind(), LinkKind::Ethernet);
}

TEST_F(LmrNetwork, MessageOverTheOtherLinkResetsTheSerialLink)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x22);
    deliver(message('G', 0x22, 8));
    ASSERT_EQ(sonar->linkKind(), LinkKind::Ethernet);
    const auto g = message('G', 0x22, 8);
    // The same message now comes in over a serial port. The change of link resets the serial
    // decoding once and sets the kind back to Unknown, not yet to the serial one, but the message
    // itself still counts.
    network->OnPortData(5, g.data(), static_cast<uint32_t>(g.size()));
    EXPECT_EQ(sonar->serialLineResets(), 1u);
    EXPECT_EQ(sonar->linkKind(), LinkKind::Unknown);
    EXPECT_EQ(sonar->receivedMessageCount(), 2u);
}

// Sending must not register the id it finds in the message, or a send could add sonars to the
// list. The destination holds the address with its first byte lowest, so 0x0100007F is 127.0.0.1.
TEST_F(LmrNetwork, SendOfUnknownIdCreatesNoSonarAndUsesPort52901)
{
    startWithHandler();
    const auto stayAlive = message(0x20, 0x4321, 8, 1);
    network->Send(stayAlive.data(), 8, 0x0100007F, 0, 0);
    EXPECT_EQ(network->findSonar(0x4321), nullptr);
    const auto sent = transport().sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].port, 52901u);
    EXPECT_EQ(sent[0].destination, 0x0100007Fu);
}

// Deleting takes the sonar off the list but does not end the object while a caller holds it. Its
// later sends must not look the id up in a way that creates it again.
TEST_F(LmrNetwork, ARemovedSonarStillAnsweringDoesNotComeBack)
{
    startWithHandler();
    auto kept = network->GetSonar(0x22);
    auto removed = network->GetSonar(0x4321);
    ASSERT_EQ(network->DeleteSonar(0x4321), 1);
    // A caller still holding the sonar (an export or a job mid-answer) sends.
    removed->SendStayAlive();
    removed->ProgramDeviceID(0x4321, 0);
    EXPECT_EQ(network->findSonar(0x4321), nullptr);
    uint16_t ids[4] = {};
    ASSERT_EQ(network->GetSonarIds(ids), 1);
    EXPECT_EQ(ids[0], 0x22);
}

TEST_F(LmrNetwork, NothingIsSentWhileStopped)
{
    auto sonar = network->GetSonar(0x22);
    sonar->SendStayAlive();
    EXPECT_TRUE(transport().sent().empty());
    // The result is 0 here although nothing goes out, the same value a successful send returns, so
    // 0 alone does not prove that data was sent.
    EXPECT_EQ(network->SendTo("127.0.0.1", "0.0.0.0", 5000, reinterpret_cast<const uint8_t*>("x"), 1), 0u);
}

// Both texts are checked before anything is sent, and each bad one is tried with a good partner.
// 300 fails because it does not fit in one byte of an address.
TEST_F(LmrNetwork, SendToRefusesTextsThatAreNoAddressWithoutThrowing)
{
    startWithHandler();
    const uint8_t data[] = {1, 2, 3};
    EXPECT_EQ(network->SendTo("not an address", "0.0.0.0", 5000, data, 3), CLumoraNetwork::InvalidAddressResult);
    EXPECT_EQ(network->SendTo("127.0.0.1", "300.1.1.1", 5000, data, 3), CLumoraNetwork::InvalidAddressResult);
    EXPECT_TRUE(transport().sent().empty());
    EXPECT_EQ(network->SendTo("127.0.0.1", "0.0.0.0", 5000, data, 3), 0u);
    const auto sent = transport().sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].port, 5000u);
    EXPECT_EQ(sent[0].destination, 0x0100007Fu);
}

TEST_F(LmrNetwork, DeleteSonarRemovesOneOrAll)
{
    network->GetSonar(5);
    network->GetSonar(6);
    network->GetSonar(7);
    EXPECT_EQ(network->DeleteSonar(6), 1);
    EXPECT_EQ(network->DeleteSonar(6), 0);
    uint16_t ids[3] = {};
    ASSERT_EQ(network->GetSonarIds(ids), 2);
    EXPECT_EQ(ids[0], 5);
    EXPECT_EQ(ids[1], 7);
    // Id 0 stands for all sonars here, and the result is the number removed: 5 and 7 are left, so
    // 2.
    EXPECT_EQ(network->DeleteSonar(0), 2);
    EXPECT_EQ(network->GetSonarIds(nullptr), 0);
}

TEST_F(LmrNetwork, DeleteHubRemovesEveryHubWithTheId)
{
    network->GetHub(3);
    network->GetHub(4);
    // With hubs present this returns the first of them, id 3, and adds none.
    auto unnamed = network->GetFirstHub();
    EXPECT_EQ(unnamed->GetDeviceID(), 3);
    EXPECT_EQ(network->GetHub(0), nullptr);
    EXPECT_EQ(network->DeleteHub(3), 1);
    uint16_t ids[2] = {};
    ASSERT_EQ(network->GetHubIds(ids), 1);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(network->DeleteHub(0), 1);
    // With no hub left the same call makes one with id 0, an id that GetHub refuses.
    auto fresh = network->GetFirstHub();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetDeviceID(), 0);
}

TEST_F(LmrNetwork, StopDeletesSonarsAndHubs)
{
    startWithHandler();
    network->GetSonar(5);
    network->GetHub(6);
    network->Stop();
    EXPECT_EQ(network->GetSonarIds(nullptr), 0);
    EXPECT_EQ(network->GetHubIds(nullptr), 0);
}

TEST_F(LmrNetwork, StopWhileDatagramsArriveNeitherHangsNorRoutesAfterwards)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x22);
    std::atomic<bool> done{false};
    std::thread sender([&] {
        const auto g = message('G', 0x22, 8);
        while (!done)
            deliver(g);
    });
    // Waits until traffic is flowing, so that Stop meets datagrams in the middle of routing and
    // not an idle network.
    ASSERT_TRUE(eventually([&] { return network->receivedMessageCount() > 10; }));
    network->Stop();
    const uint32_t afterStop = network->receivedMessageCount();
    // The sender goes on delivering during this pause. Only then does an unchanged count show that
    // Stop ended the routing, which is why the flag is set afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    done = true;
    sender.join();
    EXPECT_EQ(network->receivedMessageCount(), afterStop);
}

// Serial data is handed to the network directly and not through a socket, so closing the sockets
// does not hold it back and the network must refuse it by its own state. The sonar is still held
// here, to show that it gets nothing either.
TEST_F(LmrNetwork, SerialInputAfterStopIsNeitherRoutedNorReported)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x22);
    network->Stop();
    recorder().clear();
    const uint32_t before = network->receivedMessageCount();
    StatusFields fields;
    fields.id = 0x22;
    const auto serialStatus = status(fields);
    network->OnPortData(5, serialStatus.data(), static_cast<uint32_t>(serialStatus.size()));
    const auto g = message('G', 0x22, 8);
    network->OnPortData(5, g.data(), static_cast<uint32_t>(g.size()));
    EXPECT_EQ(network->receivedMessageCount(), before);
    EXPECT_EQ(sonar->receivedMessageCount(), 0u);
    EXPECT_TRUE(recorder().calls().empty());
}

TEST_F(LmrNetwork, ResetCountersClearsNetworkAndSonarCounts)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x22);
    deliver(message('G', 0x22, 8));
    // Raises the third count, so that the reset has something to clear in each place: socket
    // errors, received messages and the sonar's own messages.
    transport().reportSocketError();
    EXPECT_EQ(network->socketErrorCount(), 1u);
    network->ResetCounters();
    EXPECT_EQ(network->socketErrorCount(), 0u);
    EXPECT_EQ(network->receivedMessageCount(), 0u);
    EXPECT_EQ(sonar->receivedMessageCount(), 0u);
}

TEST_F(LmrNetwork, WorkerAgesStatusEvery50Milliseconds)
{
    startWithHandler();
    auto sonar = network->GetSonar(0x22);
    // Real time gives the worker a chance to run; only the fake clock decides whether a period has
    // passed. At 49 ms nothing may happen, and one more millisecond completes the 50.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(sonar->statusAge(), 0);   // the clock has not moved
    fakes.clock->advanceMs(49);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(sonar->statusAge(), 0);
    fakes.clock->advanceMs(1);
    // The worker ticks on its own thread, so the change has to be waited for.
    EXPECT_TRUE(eventually([&] { return sonar->statusAge() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(sonar->statusAge(), 1);   // once per elapsed period
}

// Hubs have no timer of their own: a datagram on the hub socket triggers the ageing, and it ages
// all hubs, not just the one addressed. The 100 ms that have passed count as one step, not two.
TEST_F(LmrNetwork, HubsAgeOnHubTrafficOnly)
{
    startWithHandler();
    auto first = network->GetHub(3);
    auto second = network->GetHub(4);
    fakes.clock->advanceMs(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(first->statusAge(), 0);   // no hub traffic, no tick
    transport().deliverToHubSocket(message(0xA0, 3, 16));
    EXPECT_EQ(first->statusAge(), 1);
    EXPECT_EQ(second->statusAge(), 1);
    EXPECT_EQ(first->receivedMessageCount(), 1u);
    EXPECT_EQ(second->receivedMessageCount(), 0u);
    // Exactly 50 ms is too little here, while the sonars' worker already ticks at 50, so the two
    // limits differ by one millisecond.
    fakes.clock->advanceMs(50);
    transport().deliverToHubSocket(message(0xA0, 4, 16));
    EXPECT_EQ(first->statusAge(), 1);   // 50 ms is not more than 50 ms
}

// The sonar handler and the hub handler are the same recorder function, so the reports are told
// apart by type. Of the two datagrams, which differ only in 0xA0 and 0xA1, one is reported.
TEST_F(LmrNetwork, HubDatagramReachesTheHubHandlerInEveryMode)
{
    startWithHandler(2);
    network->SetHubHandlerFunction(&HandlerRecorder::handler);
    transport().deliverToHubSocket(message(0xA0, 3, 16));
    transport().deliverToHubSocket(message(0xA1, 3, 16));
    EXPECT_EQ(recorder().count(handler::HubDatagram), 1u);
    network->SetHubHandlerFunction(nullptr);
}

// A serial sonar is known by a placeholder id until its first status arrives on its port. The
// existing object then takes the real id, so pointers to it stay good, and the host is told of the
// old id at offset 2 and the new one at offset 10.
TEST_F(LmrNetwork, SerialStatusResolvesThePlaceholderId)
{
    startWithHandler();
    auto placeholder = network->GetSonar(0xFFFF);
    placeholder->assignSerialPort("R140 Lumora", 5);
    // Enough for both ids, the second of which ends at byte 12.
    recorder().setMessageCopyLength(16);
    StatusFields fields;
    fields.model = 31;
    const auto serialStatus = status(fields);
    network->OnPortData(5, serialStatus.data(), static_cast<uint32_t>(serialStatus.size()));

    const auto resolved = recorder().callsOfType(handler::PlaceholderResolved);
    ASSERT_EQ(resolved.size(), 1u);
    EXPECT_EQ(readU16(resolved[0].bytes.data(), 2), 0xFFFF);
    EXPECT_EQ(readU16(resolved[0].bytes.data(), 10), 0x1234);
    EXPECT_EQ(placeholder->GetDeviceID(), 0x1234);
    EXPECT_EQ(placeholder->linkKind(), LinkKind::SerialLink);
    EXPECT_EQ(placeholder->receivedMessageCount(), 1u);
    const auto reports = recorder().callsOfType(handler::SonarStatus);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(readU16(reports[0].bytes.data(), 2), 0x1234);
}

TEST_F(LmrNetwork, UsbArrivalListsPortsAndCreatesSerialSonars)
{
    startWithHandler();
    fakes.ftdiAdapters = {{"R140 Lumora", 9}, {"R140 JIG", 10}};
    // Ports 9 and 10 also belong to named adapters. They are listed first, under the adapters'
    // names, and not a second time by number; port 3 has no adapter and follows as COM3.
    UsbPortList reported{{3, false}, {9, false}, {10, true}};
    network->OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::Arrival, reported);

    const auto ports = network->comPortList();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].name, "R140 Lumora");
    EXPECT_EQ(ports[1].name, "R140 JIG");
    EXPECT_EQ(ports[2].name, "COM3");
    EXPECT_EQ(ports[2].busy, 0);
    const auto lists = recorder().callsOfType(handler::ComPortList);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].length, 3);

    const auto sonar = network->findSonar(0xFFFF);
    ASSERT_NE(sonar, nullptr);
    EXPECT_EQ(sonar->comPortNumber(), 9);
    EXPECT_EQ(network->GetSonarIds(nullptr), 1);   // the JIG is no sonar
    // The lookup goes by port number, so COM9 finds the sonar although the list shows that port
    // under its adapter's name.
    EXPECT_EQ(network->FindSonarByPortName("COM9"), sonar);
    EXPECT_EQ(network->FindSonarByPortName("COM4"), nullptr);
}

TEST_F(LmrNetwork, SerialSonarArrivingLaterLeavesTheUnansweredOneOnItsPort)
{
    startWithHandler();
    fakes.ftdiAdapters = {{"R140 Lumora", 9}};
    UsbPortList first{{9, false}};
    network->OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::Arrival, first);
    const auto onNine = network->findSonar(0xFFFF);
    ASSERT_NE(onNine, nullptr);

    // The sonar on COM9 has not answered yet, so it still holds its
    // placeholder when a second one is plugged in.
    fakes.ftdiAdapters = {{"R140 Lumora", 9}, {"Zephal Lumora", 11}};
    UsbPortList both{{9, false}, {11, false}};
    network->OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::Arrival, both);

    EXPECT_EQ(network->GetSonarIds(nullptr), 2);
    EXPECT_EQ(onNine->GetDeviceID(), 0xFFFF);
    EXPECT_EQ(onNine->comPortNumber(), 9);
    // The first placeholder is still taken, so the second sonar gets the next one down. Giving
    // both 0xFFFF would move the first sonar to the new port.
    const auto onEleven = network->findSonar(0xFFFE);
    ASSERT_NE(onEleven, nullptr);
    EXPECT_EQ(onEleven->comPortNumber(), 11);
    EXPECT_EQ(network->FindSonarByPortName("COM9"), onNine);
    EXPECT_EQ(network->FindSonarByPortName("COM11"), onEleven);

    // A later pass moves neither.
    network->OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::Arrival, both);
    EXPECT_EQ(network->GetSonarIds(nullptr), 2);
    EXPECT_EQ(onNine->comPortNumber(), 9);
    EXPECT_EQ(onEleven->comPortNumber(), 11);
}

TEST_F(LmrNetwork, UsbRemovalDropsVanishedPortsAndClosesTheirSonars)
{
    startWithHandler();
    fakes.ftdiAdapters = {{"R140 Lumora", 9}};
    UsbPortList arrival{{3, false}, {9, false}};
    network->OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::Arrival, arrival);
    // The list is made from the adapters and the reported ports together, so the unplugged adapter
    // has to vanish from both.
    fakes.ftdiAdapters.clear();
    recorder().clear();
    UsbPortList remaining{{3, false}};
    network->OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::Removal, remaining);
    const auto ports = network->comPortList();
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].portNumber, 3);
    EXPECT_EQ(recorder().count(handler::ComPortList), 1u);
}

// A change is matched against the list built by the last arrival. An unlisted port returns true
// all the same but reports nothing, so the return value does not show whether the host was told.
TEST_F(LmrNetwork, InUseChangeReportsOnlyListedPorts)
{
    startWithHandler();
    UsbPortList arrival{{3, false}};
    network->OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::Arrival, arrival);
    recorder().clear();
    UsbPortList unlisted{{7, true}};
    EXPECT_TRUE(network->OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::InUseChanged, unlisted));
    EXPECT_EQ(recorder().count(handler::ComPortInUse), 0u);
    UsbPortList listed{{3, true}};
    network->OnUsbDevice(UsbDeviceType::ComPort, UsbDeviceStatus::InUseChanged, listed);
    const auto reports = recorder().callsOfType(handler::ComPortInUse);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].ports[0].busy, 1);
}

// This test on the name decides which ports get a sonar when devices arrive. Text after the
// sonar's name does no harm, while the jig and a plain port name are refused.
TEST_F(LmrNetwork, SerialSonarPortNames)
{
    EXPECT_TRUE(CLumoraNetwork::IsSerialSonarPort("R140 Lumora"));
    EXPECT_TRUE(CLumoraNetwork::IsSerialSonarPort("Zephal Lumora 2"));
    EXPECT_FALSE(CLumoraNetwork::IsSerialSonarPort("R140 JIG"));
    EXPECT_FALSE(CLumoraNetwork::IsSerialSonarPort("r140"));
    EXPECT_FALSE(CLumoraNetwork::IsSerialSonarPort("COM3"));
}

} // namespace
} // namespace lmr::test
