/*
 * Checks the sentence formatter against exact strings and the tracking text store for aging and
 * for use from two threads. The formatter tests share one fixed time, and the aging test moves its
 * own clock by hand, so neither depends on the real time.
 */
#include "devices/lumora/outputs/PkrvtrSentence.h"
#include "devices/lumora/outputs/TrackingOutputText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace gui::lumora;

namespace {
const QDateTime kNow(QDate(2026, 3, 7), QTime(9, 5, 4, 321));
}

TEST(PkrvtrSentence, ExactTextWithTenthsAndChecksum)
{
    // Covers rounding to two decimals, a negative number and a true target flag; the 321 ms of the
    // fixed time appear as .3 in the sentence.
    const QString text = trackingText(3, true, TrackedTargetText {12.345, -4.1, 0.5, 0.25});
    EXPECT_EQ(text, QStringLiteral("3,1,1,12.35,-4.10,0.50,0.25"));
    EXPECT_EQ(pkrvtrSentence(kNow, text), "$PKRVTR,07032026,090504.3,3,1,1,12.35,-4.10,0.50,0.25*0E\r\n");
}

TEST(PkrvtrSentence, WithoutATargetFourZeros)
{
    const QString text = trackingText(3, true, std::nullopt);
    EXPECT_EQ(text, QStringLiteral("3,1,0,0.00,0.00,0.00,0.00"));
    EXPECT_EQ(pkrvtrSentence(kNow, text), "$PKRVTR,07032026,090504.3,3,1,0,0.00,0.00,0.00,0.00*10\r\n");
    EXPECT_EQ(trackingText(70, false, std::nullopt), QStringLiteral("70,0,0,0.00,0.00,0.00,0.00"));
}

TEST(PkrvtrSentence, ATextWithAByteAboveSevenBitsStillHasItsTwoDigits)
{
    // The euro sign goes out as E2 82 AC, whose XOR (0xCC) has its top bit
    // set; the rest of the sentence alone sums to 0x10 (the test above).
    const QString text = QStringLiteral("3,1,0,0.00,0.00,0.00,0.00") + QChar(0x20AC);
    // 0x10 XOR 0xCC is 0xDC. The last five characters are the '*', two digits and the line end, so
    // a sign-extended or longer checksum would fail here.
    const std::string sentence = pkrvtrSentence(kNow, text);
    EXPECT_EQ(sentence.substr(sentence.size() - 5), "*DC\r\n") << sentence;
}

TEST(TrackingOutputText, AResultOlderThanASecondNoLongerClaimsATarget)
{
    std::chrono::steady_clock::time_point now {};
    TrackingOutputText text([&now] { return now; });
    EXPECT_FALSE(text.forSentence());

    text.update(QStringLiteral("3,1,1,1.00,2.00,0.50,0.50"));
    // One millisecond short of the limit the target flag stays 1, and the next step reaches
    // exactly 1000 ms and turns it to 0. The coordinates are kept. Later reads stay at 0 until
    // another update sets the text anew.
    now += std::chrono::milliseconds(999);
    EXPECT_EQ(*text.forSentence(), QStringLiteral("3,1,1,1.00,2.00,0.50,0.50"));
    now += std::chrono::milliseconds(1);
    EXPECT_EQ(*text.forSentence(), QStringLiteral("3,1,0,1.00,2.00,0.50,0.50"));
    now += std::chrono::seconds(5);
    EXPECT_EQ(*text.forSentence(), QStringLiteral("3,1,0,1.00,2.00,0.50,0.50"));

    text.update(QStringLiteral("3,1,1,4.00,2.00,0.50,0.50"));
    EXPECT_EQ(*text.forSentence(), QStringLiteral("3,1,1,4.00,2.00,0.50,0.50"));
}

TEST(TrackingOutputText, WrittenByTheTrackerWhileTheTimerReads)
{
    TrackingOutputText text;
    std::atomic<bool> done {false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            text.update(trackingText(1, true, TrackedTargetText {double(i), 0, 0, 0}));
        done = true;
    });
    int read = 0;
    // The second condition forces at least one successful read even if the writer finishes before
    // this loop starts.
    while (!done || read == 0) {
        if (const auto current = text.forSentence()) {
            EXPECT_TRUE(current->startsWith(QStringLiteral("1,1,1,")));
            ++read;
        }
    }
    // Joining first makes the last write, i = 1999, certain to be the one read below.
    writer.join();
    EXPECT_EQ(*text.forSentence(), QStringLiteral("1,1,1,1999.00,0.00,0.00,0.00"));
}
