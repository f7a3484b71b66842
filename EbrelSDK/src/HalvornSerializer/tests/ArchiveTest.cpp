// The extraction worker over archives laid out byte by byte.
#include "TestSupport.h"
#include "ZipBuilder.h"

#include "ArchiveExtractor.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

using namespace VQF;
using namespace vqftest;

namespace {

// Keeps what the worker reports so that a test can check it after the run. Each job that starts
// adds one folder, whereas results holds the last finished job alone, because every finish
// replaces it.
struct RecordingOwner : IArchiver {
    std::vector<std::string> started;
    Results results;
    void onExtractionStarted(const std::string& folder) override { started.push_back(folder); }
    void onExtractionFinished(Results r, uint32_t) override { results = std::move(r); }
};

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Extracts below a private temporary folder and removes it afterwards.
struct Extraction {
    // The destructor body puts TMPDIR back before the members go, so the variable no longer names
    // this folder when it is removed.
    TempFolder tmp;
    std::string oldTmpdir;
    bool hadTmpdir;
    RecordingOwner owner;
    Extraction()
    {
        // The old value is copied into a string before setenv runs, since setenv may invalidate
        // the pointer getenv returned. The flag tells an unset variable from one set to an empty
        // text, which the destructor restores differently.
        const char* old = std::getenv("TMPDIR");
        hadTmpdir = old != nullptr;
        oldTmpdir = old ? old : "";
        setenv("TMPDIR", tmp.path().c_str(), 1);
    }
    ~Extraction()
    {
        if (hadTmpdir)
            setenv("TMPDIR", oldTmpdir.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    void run(const std::vector<std::string>& archives)
    {
        // The worker is destroyed when run returns, so the files the tests look at afterwards must
        // outlive it.
        ArchiveExtractor worker(&owner, false, std::string());
        worker.extract(archives);
    }
};

} // namespace

TEST(ArchiveExtractor, PlainMembersAreWrittenAndEverythingElseIsLeftOut)
{
    TempFolder dir;
    std::string zip = dir.path() + "/set.vqf";
    // Three of the six members are expected on disk. A member of zero bytes still becomes a file,
    // while the directory entry, the member inside a folder and the one climbing out are left out.
    writeStoredZip(zip, {{"a.dat", bytesOf("first")},
                         {"empty.dat", {}},
                         {"folder/", {}},
                         {"folder/b.dat", bytesOf("inner")},
                         {"../up.dat", bytesOf("up")},
                         {"set.cfg", bytesOf("<halvornLog/>")}});
    Extraction x;
    x.run({zip, dir.path() + "/missing.vqf"});
    ASSERT_EQ(x.owner.started.size(), 1u);
    const auto& written = x.owner.results[zip];
    // The members of this archive, the first in the list, land in subfolder 0 of the started
    // folder.
    std::string sub = x.owner.started[0] + "/0/";
    EXPECT_EQ(written, (std::vector<std::string>{sub + "a.dat", sub + "empty.dat", sub + "set.cfg"}));
    EXPECT_EQ(readWholeFile(sub + "a.dat"), bytesOf("first"));
    EXPECT_TRUE(boost::filesystem::exists(sub + "empty.dat"));
    EXPECT_EQ(readWholeFile(sub + "empty.dat"), std::vector<uint8_t>{});
    EXPECT_TRUE(x.owner.results[dir.path() + "/missing.vqf"].empty());
    // From subfolder 0, "../up.dat" would have landed here.
    EXPECT_FALSE(boost::filesystem::exists(x.owner.started[0] + "/up.dat"));
}

TEST(ArchiveExtractor, AMemberWhoseChecksumFailsLeavesNoFile)
{
    TempFolder dir;
    std::string zip = dir.path() + "/bad.vqf";
    writeStoredZip(zip, {{"a.dat", bytesOf("payload")}});
    auto bytes = readWholeFile(zip);
    // "a.dat" has 5 characters, so index 35 is the 'p' of "payload", which turns from 0x70 into
    // 0x8F. The sizes stay right and only the stored checksum disagrees.
    bytes[30 + 5] ^= 0xFF;   // a byte of the stored data, after the 30-byte local header and the name
    writeWholeFile(zip, bytes);
    Extraction x;
    x.run({zip});
    EXPECT_TRUE(x.owner.results[zip].empty());
    EXPECT_FALSE(boost::filesystem::exists(x.owner.started.at(0) + "/0/a.dat"));
}

TEST(ArchiveExtractor, SetsWithTheSameMemberNameKeepTheirOwnCopies)
{
    TempFolder dir;
    std::string one = dir.path() + "/one.vqf", two = dir.path() + "/two.vqf";
    writeStoredZip(one, {{"data.dat", bytesOf("one")}});
    writeStoredZip(two, {{"data.dat", bytesOf("two")}});
    // The stale entry shows that constructing the archiver empties the caller's list, which unpack
    // then fills.
    std::vector<std::string> dataFiles = {"stale"};
    {
        // Declared before the archiver, so TMPDIR still names the private folder while the
        // archiver is destroyed.
        Extraction x;
        VqfArchiver archiver(dataFiles);
        EXPECT_TRUE(dataFiles.empty());
        archiver.unpack({one, two});
        ASSERT_EQ(dataFiles.size(), 2u);
        EXPECT_NE(dataFiles[0], dataFiles[1]);
        EXPECT_EQ(readWholeFile(dataFiles[0]), bytesOf("one"));
        EXPECT_EQ(readWholeFile(dataFiles[1]), bytesOf("two"));
    }
    EXPECT_FALSE(boost::filesystem::exists(dataFiles[0]));   // the archiver took its folder along
}

TEST(ArchiveExtractor, AJobIntoTheCallersFolderKeepsToItAndMakesNoOther)
{
    TempFolder dir;
    std::string zip = dir.path() + "/set.vqf";
    writeStoredZip(zip, {{"a.dat", bytesOf("first")}, {"../up.dat", bytesOf("up")}});
    const std::string ours = dir.path() + "/ours";
    boost::filesystem::create_directory(ours);
    Extraction x;
    {
        // x lends only its owner and its TMPDIR here; its run would call extract, which picks a
        // folder of its own.
        ArchiveExtractor worker(&x.owner, false, std::string());
        worker.extractInto({zip}, ours);
        worker.extractInto({zip}, dir.path() + "/missing");
    }
    ASSERT_EQ(x.owner.started, std::vector<std::string>{ours}) << "a folder that is not there starts no job";
    EXPECT_EQ(x.owner.results[zip], std::vector<std::string>{ours + "/0/a.dat"});
    EXPECT_EQ(readWholeFile(ours + "/0/a.dat"), bytesOf("first"));
    EXPECT_FALSE(boost::filesystem::exists(dir.path() + "/up.dat"));
    EXPECT_TRUE(boost::filesystem::is_empty(x.tmp.path())) << "no temporary folder of its own";
}
