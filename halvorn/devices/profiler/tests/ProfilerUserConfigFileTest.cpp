// The ".UserBBCfg" file of a digital profiler head: written, read back by an
// independent Python reader from the byte layout, loaded back unchanged; the
// refusals; and the head's identity kept on a load unless asked for.
#include "devices/profiler/records/ProfilerUserConfigFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a distinguishable block: from byte 7 on, byte i holds fill + i modulo 256, so two blocks
// with different fills differ at each patterned byte. Bytes 0 to 5 keep what the default
// constructor gives them.
sbp::DigSonPsbpUserCfg block(std::uint8_t node, std::uint32_t serial, std::uint8_t fill)
{
    sbp::DigSonPsbpUserCfg b;
    for (std::size_t i = 7; i < b.bytes.size(); ++i)
        b.bytes[i] = static_cast<std::uint8_t>(fill + i);
    // Byte 6 lies below the pattern, but the serial number at 202 to 205 lies inside it, so it
    // must be written after the loop or the pattern would overwrite it.
    b.bytes[6] = node;
    mechsonar::putAt<std::uint32_t>(b.bytes.data(), 202, serial);
    return b;
}

} // namespace

TEST(ProfilerUserConfigFile, ASavedFileIsTheBlockAndZerosAndLoadsBackUnchanged)
{
    const sbp::DigSonPsbpUserCfg saved = block(17, 123456789, 3);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("head.UserBBCfg");
    {
        // The inner scope destroys the QFile, which flushes and closes it before the other process
        // opens the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(sbp::encodeUserConfigFile(saved)), 250);
    }
    QProcess python;
    // With -c, sys.argv[0] is "-c" itself, so the path arrives as argv[1]. '<I' reads the serial
    // number as little-endian whatever the host's byte order.
    python.start("python3", {"-c", "import json, struct, sys\n"
                                   "data = open(sys.argv[1], 'rb').read()\n"
                                   "print(json.dumps({'size': len(data), 'marker': data[0], 'node': data[6],\n"
                                   "  'serial': struct.unpack_from('<I', data, 202)[0],\n"
                                   "  'tail_zero': all(b == 0 for b in data[216:250]),\n"
                                   "  'byte_215': data[215]}))",
                             path});
    // Also false when python3 cannot be started, so the test stops here rather than parsing empty
    // output.
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(read["size"].toInt(), 250);
    EXPECT_EQ(read["marker"].toInt(), 0xFF);
    EXPECT_EQ(read["node"].toInt(), 17);
    EXPECT_EQ(read["serial"].toDouble(), 123456789.0);
    EXPECT_TRUE(read["tail_zero"].toBool());
    // The pattern gives 3 + 215 = 218 here, not zero, so the check shows that the zero tail begins
    // at 216 and not a byte earlier.
    EXPECT_EQ(read["byte_215"].toInt(), saved.bytes[215]);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Node, serial number and fill all differ from the saved block, so the equality below can't
    // come from values that were already there.
    sbp::DigSonPsbpUserCfg working = block(18, 1, 9);
    ASSERT_EQ(sbp::loadUserConfigFile(file.readAll(), working, true), sbp::UserConfigLoad::Replaced);
    EXPECT_EQ(working, saved) << "asked for the file's identity too";
}

TEST(ProfilerUserConfigFile, FilesOfAnotherSizeOrFormatAreRefusedAndTheCopyStays)
{
    const sbp::DigSonPsbpUserCfg before = block(15, 5, 1);
    // A well-formed file for another node: each case below spoils only its length or its first
    // byte.
    QByteArray good = sbp::encodeUserConfigFile(block(16, 6, 2));
    QByteArray wrongMarker = good;
    // The length stays 250, so this case gets past the size check and is refused for its marker.
    wrongMarker[0] = 0x7F;
    struct Case {
        QByteArray file;
        sbp::UserConfigLoad result;
        const char* text;
    };
    const Case cases[] = {
        {good.left(249), sbp::UserConfigLoad::WrongSize, "Unexpected file size"},
        {good + QByteArray(1, '\0'), sbp::UserConfigLoad::WrongSize, "Unexpected file size"},
        {QByteArray(), sbp::UserConfigLoad::WrongSize, "Unexpected file size"},
        {wrongMarker, sbp::UserConfigLoad::WrongFormat, "Invalid UserBBCfg format"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that a change made by one load can't carry over into the
        // next comparison.
        sbp::DigSonPsbpUserCfg working = before;
        EXPECT_EQ(sbp::loadUserConfigFile(c.file, working), c.result) << c.text;
        EXPECT_EQ(sbp::userConfigLoadText(c.result), c.text);
        EXPECT_EQ(working, before) << c.text;
    }
}

TEST(ProfilerUserConfigFile, ALoadKeepsTheHeadsIdentityUnlessAskedFor)
{
    const sbp::DigSonPsbpUserCfg file = block(16, 6, 2);
    const QByteArray bytes = sbp::encodeUserConfigFile(file);
    const auto identityOf = [](const sbp::DigSonPsbpUserCfg& b) {
        return std::make_tuple(mechsonar::getAt<std::uint16_t>(b.bytes.data(), 4), b.bytes[6],
                               mechsonar::getAt<std::uint32_t>(b.bytes.data(), 202),
                               mechsonar::getAt<std::uint32_t>(b.bytes.data(), 210));
    };

    sbp::DigSonPsbpUserCfg working = block(15, 5, 1);
    // Taken before the load, which rewrites the working block in place.
    const auto identity = identityOf(working);
    ASSERT_EQ(sbp::loadUserConfigFile(bytes, working), sbp::UserConfigLoad::Replaced);
    EXPECT_EQ(identityOf(working), identity) << "node, serial number and identity words stay";
    // The fills make this 2 + 100 = 102 in the file against 101 in the working block before the
    // load.
    EXPECT_EQ(working.bytes[100], file.bytes[100]) << "the rest is the file's";

    // The same node that is not a KVT head's default: nothing to take.
    sbp::DigSonPsbpUserCfg sameNode = block(16, 9, 4);
    const sbp::DigSonPsbpUserCfg sameBefore = sameNode;
    // Serial number and fill differ between the two blocks, so Unchanged here follows from the
    // matching node 16, not from equal contents.
    EXPECT_EQ(sbp::loadUserConfigFile(bytes, sameNode), sbp::UserConfigLoad::Unchanged);
    EXPECT_EQ(sameNode, sameBefore);

    // A KVT head's default node: the file's block, the serial number and identity words kept.
    sbp::DigSonPsbpUserCfg kvt = block(15, 77, 5);
    // Replaces the pattern's 5 + 46 = 51; the file's block keeps its own 52 there.
    kvt.bytes[46] = 1;
    const sbp::DigSonPsbpUserCfg kvtFile = block(15, 88, 6);
    // The identity is asked for, yet the head's 77 stays instead of the file's 88; in the first
    // test, where the nodes were 18 and 17, the same argument brought the file's serial number in.
    ASSERT_EQ(sbp::loadUserConfigFile(sbp::encodeUserConfigFile(kvtFile), kvt, true), sbp::UserConfigLoad::Replaced);
    EXPECT_EQ(mechsonar::getAt<std::uint32_t>(kvt.bytes.data(), 202), 77u);
    EXPECT_EQ(kvt.bytes[100], kvtFile.bytes[100]);
}
