// The device model base: names and labels, IDs in labels, common settings, files.
#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceCatalogue.h"

#include <boost/property_tree/ptree.hpp>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace gui;
using boost::property_tree::ptree;

namespace {

// Builds the model from the catalogue's record, so its name, limit and starting label come from
// the listed type. An id the catalogue does not list would give a device with the default record.
std::unique_ptr<DeviceBase> device(int type) { return std::make_unique<DeviceBase>(DeviceCatalogue().findType(type)); }

// The helper returns void because ASSERT_TRUE needs that; a failed open leaves the helper but not
// the calling test. The file is flushed and closed when `file` goes out of scope, so the caller
// can read it at once.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Makes every type report `n` devices while it lives. The counter is static in DeviceBase, so the
// destructor puts an empty function back for the tests that follow.
struct SiblingCount {
    explicit SiblingCount(int n) { DeviceBase::setSiblingCounter([n](int) { return n; }); }
    ~SiblingCount() { DeviceBase::setSiblingCounter({}); }
};

} // namespace

TEST(DeviceBaseNames, SuffixPrefixAndFamilyOfNames)
{
    const auto d = device(11);
    struct Case {
        const char* name;
        const char* suffix;
        const char* prefix;
        const char* family;
    };
    // The device is a Lumora R100, and names of its own type are treated differently from others.
    // "Lumora R100 - 100" has its prefix cut to "Lumora R100" but keeps its whole text as family,
    // while "Zephal - 3" keeps its whole text as prefix and is cut to "Zephal" as family. "Depth-"
    // has a bare hyphen, which does not separate a suffix.
    const Case cases[] = {
        {"Lumora R100 - 100", "100", "Lumora R100", "Lumora R100 - 100"},
        {"Lumora R100", "", "", "Lumora R100"},
        {"Zephal - 3", "3", "Zephal - 3", "Zephal"},
        {"Compass", "", "Compass", "Compass"},
        {"Depth-", "", "Depth-", "Depth-"},
        {"Super Duskfin - 2", "2", "Super Duskfin - 2", "Super Duskfin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d->labelSuffix(c.name), c.suffix) << c.name;
        EXPECT_EQ(d->labelPrefix(c.name), c.prefix) << c.name;
        EXPECT_EQ(d->familyName(c.name), c.family) << c.name;
    }
}

TEST(DeviceBaseNames, DisplayNameAppendsTheIdOnlyWhenAskedOrWithSiblings)
{
    auto sonar = device(11);
    auto calderwyn = device(7);
    EXPECT_EQ(sonar->displayName(false), "Lumora R100");
    EXPECT_EQ(sonar->displayName(true), "Lumora R100 - 100");
    // From here to the end of the test every type counts two devices, so the ID now appears
    // without being asked for.
    SiblingCount two(2);
    EXPECT_EQ(sonar->displayName(false), "Lumora R100 - 100");
    // A type of which only one may exist never gets the suffix.
    EXPECT_EQ(calderwyn->displayName(false), "Calderwyn");
    // A label set by the user is shown as it is, even when the caller asks for the ID.
    sonar->setLabel("Port head");
    EXPECT_EQ(sonar->displayName(true), "Port head");
}

TEST(DeviceBaseNames, ALabelThatCarriesTheIdFollowsANewId)
{
    auto d = device(11);
    d->setLabel("Lumora R100 - 100");
    QSignalSpy labels(d.get(), &DeviceBase::deviceLabelChanged);
    QSignalSpy ids(d.get(), &DeviceBase::deviceIDChanged);
    // The label's suffix "100" equals the device's ID until now, so it is replaced by "7". The
    // change is announced with an empty second argument, whereas setLabel passes the former label
    // there.
    d->setDeviceID(7);
    EXPECT_EQ(d->label(), "Lumora R100 - 7");
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0][1].toString(), "");
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(ids[0][0].toUInt(), 7u);

    // This label has the separator too, but "camera" is not the ID, so a new ID leaves it alone.
    d->setLabel("Bow - camera");
    d->setDeviceID(8);
    EXPECT_EQ(d->label(), "Bow - camera");
}

TEST(DeviceBaseNames, AnEmptyLabelBecomesTheTypeName)
{
    auto d = device(33);
    d->setLabel("Mast");
    QSignalSpy labels(d.get(), &DeviceBase::deviceLabelChanged);
    d->setLabel("");
    EXPECT_EQ(d->label(), "Compass");
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0][0].toString(), "Compass");
    EXPECT_EQ(labels[0][1].toString(), "Mast");
}

TEST(DeviceBaseSettings, CommonKeysRoundTripAndMissingKeysTakeTheirDefaults)
{
    auto d = device(11);
    // Transmit-status mode has to be on first: without it setTransmitting(true) is refused and the
    // test would not show that disabling stops a running transmission.
    d->getStatus().setTransmitStatusMode(true);
    d->setLabel("Starboard");
    d->setDeviceID(104);
    d->getStatus().setTransmitting(true);
    d->getStatus().onSetEnabled(false);
    ptree saved;
    d->saveSettings(saved);
    EXPECT_EQ(saved.get<std::string>("id"), "104");
    EXPECT_EQ(saved.get<std::string>("label"), "Starboard");
    EXPECT_EQ(saved.get<std::string>("enabled"), "false");
    EXPECT_EQ(saved.get<std::string>("online"), "false");   // disabling stops transmitting

    auto e = device(11);
    e->getStatus().setTransmitStatusMode(true);
    e->loadSettings(saved);
    EXPECT_EQ(e->getDeviceID(), 104u);
    EXPECT_EQ(e->label(), "Starboard");
    EXPECT_FALSE(e->getStatus().isEnabled());

    auto f = device(11);
    f->getStatus().setTransmitStatusMode(true);
    // An ID that cannot be read becomes 0, not the 100 a new device starts with. The missing label
    // falls back to the type name, "0" reads as false for `enabled`, and the missing `online`
    // leaves the device not transmitting.
    ptree sparse;
    sparse.put("id", "not a number");
    sparse.put("enabled", "0");
    f->loadSettings(sparse);
    EXPECT_EQ(f->getDeviceID(), 0u);
    EXPECT_EQ(f->displayName(false), "Lumora R100");
    EXPECT_FALSE(f->getStatus().isEnabled());
    EXPECT_FALSE(f->getStatus().isTransmitting());
}

TEST(DeviceBaseFiles, ImportCopiesOnceAndPicksAFreshNameForOtherContent)
{
    QTemporaryDir source;
    ASSERT_TRUE(source.isValid());
    const QString chart = source.path() + "/chart.tar.gz";
    writeFile(chart, "first");
    const QString copy = DeviceBase::importFile(chart, "Charts");
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(copy.endsWith("/Charts/chart.tar.gz")) << copy.toStdString();
    EXPECT_TRUE(QFile::exists(copy));
    // Already in the data folder: returned as it is.
    EXPECT_EQ(DeviceBase::importFile(copy, "Charts"), copy);
    // The same content again: the existing copy.
    EXPECT_EQ(DeviceBase::importFile(chart, "Charts"), copy);

    // A second folder is needed so that a file of the same name can hold other content while the
    // first copy still exists.
    QTemporaryDir other;
    const QString sameName = other.path() + "/chart.tar.gz";
    writeFile(sameName, "second");
    const QString renamed = DeviceBase::importFile(sameName, "Charts");
    ASSERT_FALSE(renamed.isEmpty());
    EXPECT_NE(renamed, copy);
    // Eight characters go in before the first dot, not the last: "chart.tar.gz" becomes "chart_"
    // plus eight letters or digits plus ".tar.gz", so the compound extension survives.
    EXPECT_TRUE(QFileInfo(renamed).fileName().contains(QRegExp("^chart_[0-9A-Za-z]{8}\\.tar\\.gz$")))
        << renamed.toStdString();
    QFile copied(renamed);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "second");
    // The copies lie in the data folder, which the temporary directories do not clean up. Left
    // there, they would be found by the imports of a later run.
    EXPECT_TRUE(QFile::remove(copy));
    EXPECT_TRUE(QFile::remove(renamed));
}

TEST(DeviceBaseFiles, HashOfAnUnreadableFileIsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/a";
    writeFile(path, "abc");
    // The expected text is the well-known SHA-256 digest of "abc", so it checks the algorithm and
    // the lower-case hex form independently of the code.
    EXPECT_EQ(DeviceBase::fileHash(path, int(QCryptographicHash::Sha256)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(DeviceBase::fileHash(dir.path() + "/missing", int(QCryptographicHash::Sha256)).isEmpty());
    // A source that cannot be read gives an empty path, which callers can test for before they
    // store it.
    EXPECT_TRUE(DeviceBase::importFile(dir.path() + "/missing", "Charts").isEmpty());
}
