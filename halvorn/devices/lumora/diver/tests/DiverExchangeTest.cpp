/*
 * Checks the exchange by calling its slots and capturing what its signals carry, with no event
 * loop. The first test follows a measurement the whole way: view points, record, bytes, record
 * again, and points on the receiving side. The others cover input with too few points, blocks that
 * decoding must refuse, and the target and message paths. The captures work because a lambda
 * connected without a context object runs directly inside the emit.
 */
#include "devices/lumora/diver/DiverExchange.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lumora {
namespace {

// Two exchanges play the two ends, and the byte array between them stands for the transport. The
// byte offsets are checked by number, so a change to the record's layout shows up here even if
// encoding and decoding still agree with each other.
TEST(DiverExchangeTest, AMeasurementTravelsAsTheRecordAndComesBackAsPoints)
{
    // A view turned a quarter: the sonar plane's x is the view's y.
    DiverExchange surface([](const QVector3D& p, const QVector3D&) { return QVector3D(p.y(), -p.x(), p.z()); });
    LumoraMeasurementPos sent;
    int sends = 0;
    QObject::connect(&surface, &DiverExchange::diverMeasurementPosSend, [&](LumoraMeasurementPos p) {
        sent = p;
        ++sends;
    });
    // The third point is there to be ignored, and tool type 2 and mode 3 differ so that a swap
    // would be noticed.
    surface.onMeasurementToolCoordinateChanged({QVector3D(1, 2, 0), QVector3D(3, 4, 0), QVector3D(9, 9, 9)},
                                               QVector3D(), 2, 3);
    ASSERT_EQ(sends, 1);
    const auto bytes = encodeMeasurementPos(sent);
    EXPECT_EQ(bytes[0], 0x2A);
    EXPECT_EQ(bytes[1], 2);
    // The rest of the 21-byte header is zero, because its initializer names just the first two
    // bytes.
    for (int i = 2; i < 21; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[21], 2);
    EXPECT_EQ(bytes[22], 3);
    double second[3];
    // The second point starts at byte 48, after 24 bytes of header and tool fields and three
    // doubles for the first point. Copying avoids reading doubles through a byte pointer.
    std::memcpy(second, bytes.data() + 48, sizeof second);
    // The view point (3, 4, 0) becomes (4, -3, 0) in the quarter turn.
    EXPECT_EQ(second[0], 4.0);
    EXPECT_EQ(second[1], -3.0);

    LumoraMeasurementPos decoded;
    ASSERT_TRUE(decodeMeasurementPos(bytes.data(), bytes.size(), decoded));
    // An empty conversion is enough on this side, since receiving does not convert.
    DiverExchange diver(nullptr);
    std::vector<QVector3D> shown;
    char type = 0, mode = 0;
    int updates = 0;
    QObject::connect(&diver, &DiverExchange::measurementToolCoordinateReceived,
                     [&](std::vector<QVector3D> p, char t, char m) {
                         shown = p;
                         type = t;
                         mode = m;
                     });
    QObject::connect(&diver, &DiverExchange::updated, [&updates] { ++updates; });
    diver.onMeasurementToolCoordinateReceived(decoded);
    ASSERT_EQ(shown.size(), 2u);
    // The view point (1, 2, 0) was turned once, on the sending side; a second turn on arrival
    // would give (-1, -2, 0).
    EXPECT_EQ(shown[0], QVector3D(2, -1, 0));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(updates, 1);
}

TEST(DiverExchangeTest, FewerThanTwoPointsSendZeros)
{
    DiverExchange exchange([](const QVector3D& p, const QVector3D&) { return p; });
    LumoraMeasurementPos sent;
    // A value the slot would not produce, so the zero found below proves that the signal arrived
    // and replaced the record.
    sent.first[0] = 99;
    QObject::connect(&exchange, &DiverExchange::diverMeasurementPosSend, [&](LumoraMeasurementPos p) { sent = p; });
    exchange.onMeasurementToolCoordinateChanged({QVector3D(5, 5, 5)}, QVector3D(), 0, 0);
    EXPECT_EQ(sent.first[0], 0.0);
    EXPECT_EQ(sent.second[2], 0.0);
}

TEST(DiverExchangeTest, ShortOrForeignRecordsAreRefused)
{
    LumoraMeasurementPos pos;
    // A default record already has the right magic and version, so each refusal below comes from
    // the one thing changed.
    auto bytes = encodeMeasurementPos(pos);
    LumoraMeasurementPos out;
    EXPECT_FALSE(decodeMeasurementPos(bytes.data(), bytes.size() - 1, out));
    // The size is right here, which leaves the null pointer as the reason for the refusal.
    EXPECT_FALSE(decodeMeasurementPos(nullptr, 72, out));
    bytes[0] = 0x2B;
    EXPECT_FALSE(decodeMeasurementPos(bytes.data(), bytes.size(), out));
}

TEST(DiverExchangeTest, TargetsAreSentClearedAndReceived)
{
    DiverExchange exchange(nullptr);
    std::vector<QVector3D> sent;
    QObject::connect(&exchange, &DiverExchange::diverTargetSend,
                     [&sent](double x, double y, double z) { sent.emplace_back(float(x), float(y), float(z)); });
    exchange.sendDiverTarget(1, 2, 0);
    exchange.clearDiverTarget();
    // Compares order as well as content: the target first, then the clearing call with its z of
    // -1.
    EXPECT_EQ(sent, (std::vector<QVector3D>{QVector3D(1, 2, 0), QVector3D(0, 0, -1)}));

    int updates = 0;
    double received = 0;
    std::string message;
    // Connected after the two sends, so the count covers just the receiving slots.
    QObject::connect(&exchange, &DiverExchange::updated, [&updates] { ++updates; });
    QObject::connect(&exchange, &DiverExchange::diverTargetReceived, [&received](double, double, double z) { received = z; });
    QObject::connect(&exchange, &DiverExchange::diverMessageReceived, [&message](std::string m) { message = m; });
    // A z below 0 is passed on like other values; the exchange does not interpret it.
    exchange.onDiverTargetReceived(3, 4, -1);
    exchange.onDiverMessageReceived("SURFACE");
    EXPECT_EQ(received, -1.0);
    EXPECT_EQ(message, "SURFACE");
    // One update for the target and one for the message.
    EXPECT_EQ(updates, 2);
}

} // namespace
} // namespace lumora
