// The user configuration file: 250 bytes, the record and zeros; its size and
// first byte checked; which loads replace the working copy and which keep it.
#include "devices/mechanical/panel/UserConfigFile.h"

#include <gtest/gtest.h>

using namespace mechsonar;

namespace {

// Makes a digital record whose fields show where a loaded value came from: the serial number is at
// offset 202 and the run time at 210 is always one more. The 0x5A in byte 150 marks content taken
// from the file. The first byte is left as the record sets it.
DigSonUserCfg digital(std::uint8_t kind, std::uint8_t headType, std::uint32_t serial)
{
    DigSonUserCfg record;
    record.bytes[6] = kind;
    record.bytes[46] = headType;
    putAt<std::uint16_t>(record.bytes.data(), 4, 238);
    putAt<std::uint32_t>(record.bytes.data(), 202, serial);
    putAt<std::uint32_t>(record.bytes.data(), 210, serial + 1);
    record.bytes[150] = 0x5A;
    return record;
}

} // namespace

TEST(UserConfigFile, EitherRecordIsWrittenAsTheRecordAndZerosTo250Bytes)
{
    // The older record is 186 bytes long, so its last byte is 185 and 64 zeros follow. The digital
    // one has 238 bytes and gets 12.
    SonUserCfg older;
    older.bytes[185] = 0x77;
    const QByteArray olderFile = encodeUserConfigFile(older);
    ASSERT_EQ(olderFile.size(), 250);
    EXPECT_EQ(std::uint8_t(olderFile[185]), 0x77);
    for (int i = 186; i < 250; ++i)
        ASSERT_EQ(olderFile[i], 0) << i;
    const DigSonUserCfg record = digital(15, 39, 1234);
    const QByteArray file = encodeUserConfigFile(record);
    ASSERT_EQ(file.size(), 250);
    EXPECT_TRUE(std::equal(record.bytes.begin(), record.bytes.end(), reinterpret_cast<const std::uint8_t*>(file.constData())));
    for (int i = 238; i < 250; ++i)
        ASSERT_EQ(file[i], 0) << i;
}

TEST(UserConfigFile, EveryReplacementBranchAndBothRefusals)
{
    // Each case pairs a working copy with a file. Working copies carry serial 5 and a zero in byte
    // 150, the digital files serial 99 and 0x5A, so the last two columns show which side won: 99
    // with 0x5A is a whole replacement, 5 with 0x5A keeps the head's own values, 5 with 0 is
    // untouched.
    struct Case {
        const char* what;
        DigSonUserCfg working;
        QByteArray file;
        UserConfigLoad result;
        std::uint32_t serialAfter;   // the working copy's serial number afterwards
        std::uint8_t byte150After;
    };
    const QByteArray otherKind = encodeUserConfigFile(digital(7, 39, 99));
    const QByteArray sameKind = encodeUserConfigFile(digital(15, 39, 99));
    QByteArray wrongMarker = sameKind;
    wrongMarker[0] = 0;
    DigSonUserCfg plainWorking = digital(15, 39, 5);
    plainWorking.bytes[150] = 0;
    DigSonUserCfg unknownHead = digital(15, 77, 5);
    unknownHead.bytes[150] = 0;
    SonUserCfg older;
    // Stores the older length where digital() puts 238. Both files are 250 bytes, so the size
    // check cannot tell them apart.
    putAt<std::uint16_t>(older.bytes.data(), 4, 186);
    const Case cases[] = {
        {"another kind: replaced whole", plainWorking, otherKind, UserConfigLoad::Replaced, 99, 0x5A},
        {"the same kind 15 on a digital head: the head's serial number, run time and length kept", plainWorking,
         sameKind, UserConfigLoad::Replaced, 5, 0x5A},
        {"the same kind on an unknown head: kept", unknownHead, sameKind, UserConfigLoad::Unchanged, 5, 0},
        {"249 bytes", plainWorking, sameKind.left(249), UserConfigLoad::WrongSize, 5, 0},
        {"251 bytes", plainWorking, sameKind + QByteArray(1, '\0'), UserConfigLoad::WrongSize, 5, 0},
        {"first byte not 0xFF", plainWorking, wrongMarker, UserConfigLoad::WrongFormat, 5, 0},
        {"an older-design head's file", plainWorking, encodeUserConfigFile(older), UserConfigLoad::OlderDesignFile, 5,
         0},
    };
    for (const Case& c : cases) {
        // The load changes its argument in place, so each case works on a copy.
        DigSonUserCfg working = c.working;
        EXPECT_EQ(loadUserConfigFile(c.file, working), c.result) << c.what;
        EXPECT_EQ(getAt<std::uint32_t>(working.bytes.data(), 202), c.serialAfter) << c.what;
        EXPECT_EQ(working.bytes[150], c.byte150After) << c.what;
        // The head's run time is 5 + 1 = 6; the file's would have been 100.
        if (c.result == UserConfigLoad::Replaced && c.serialAfter == 5) {
            EXPECT_EQ(getAt<std::uint32_t>(working.bytes.data(), 210), 6u) << "run time kept";
        }
    }

    // Older-design loads: replaced when the kinds differ or the file's kind is 1.
    SonUserCfg kind15;
    kind15.bytes[6] = 15;
    SonUserCfg file1;
    file1.bytes[6] = 1;
    file1.bytes[100] = 3;
    SonUserCfg working = kind15;
    EXPECT_EQ(loadUserConfigFile(encodeUserConfigFile(kind15), working), UserConfigLoad::Unchanged);
    EXPECT_EQ(loadUserConfigFile(encodeUserConfigFile(file1), working), UserConfigLoad::Replaced);
    EXPECT_EQ(working.bytes[100], 3);
    // After the previous load the working copy is itself kind 1, so the kinds now match. The file
    // still replaces it, and byte 100 goes from 3 to 4.
    file1.bytes[100] = 4;
    EXPECT_EQ(loadUserConfigFile(encodeUserConfigFile(file1), working), UserConfigLoad::Replaced) << "kind 1 always";
    EXPECT_EQ(working.bytes[100], 4);
}
