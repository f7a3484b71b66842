// The trained model's archive: made here with the zip tool (with and
// without the archive password) and with Python's zipfile for hostile
// member names; unpacked into a folder only this user may enter, removed
// afterwards.

#include "application/threading/DiskWork.h"
#include "support/Eventually.h"
#include "support/ScopedEnv.h"

#include "tracking/model/ModelExtractor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QSettings>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kPassword = "model-archive-pass";

// A file that cannot be opened gives an empty string, so comparing with non-empty text also proves
// that the file exists.
std::string contentOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets its own folder with two subfolders: "members" for the files to be zipped and
// "tmp", which TMPDIR names, for what the extractor creates. Archives and helper scripts lie
// beside them, so leftInTmp() counts only what was made under TMPDIR.
class ModelArchive : public ::testing::Test {
protected:
    ModelArchive() : tmp("TMPDIR", folder.file("tmp"))
    {
        fs::create_directories(folder.file("tmp"));
        fs::create_directories(folder.file("members"));
    }
    void member(const std::string& name, const std::string& text)
    {
        // The unnamed stream closes at the end of the statement, so the text is on disk before zip
        // runs.
        std::ofstream(folder.file("members/" + name)) << text;
    }
    // zip run in the members' folder; an empty password adds without one.
    void zip(const std::string& archive, const std::string& password, const std::vector<std::string>& names)
    {
        // Changing folder first makes zip store bare member names. An existing archive is added
        // to, not replaced, which lets a test mix protected and plain members by calling this
        // twice.
        std::string command = "cd '" + folder.file("members") + "' && zip -q";
        if (!password.empty())
            command += " -P '" + password + "'";
        command += " '" + folder.file(archive) + "'";
        for (const auto& n : names)
            command += " '" + n + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Members under any name at all, without a password, through Python's zipfile.
    void zipNamed(const std::string& archive, const std::vector<std::pair<std::string, std::string>>& members,
                  bool asLinks = false)
    {
        std::string script = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
        for (const auto& [name, text] : members) {
            // The name lands in a Python string literal, so a backslash has to be escaped for
            // Python as well as for C++: "..\\\\back.cfg" in the test is ..\\back.cfg in the
            // script and ..\back.cfg in the archive.
            script += "i=zipfile.ZipInfo('" + name + "')\n";
            // The upper 16 bits of the external attributes hold the Unix mode; 0o120777 is a
            // symbolic link with all permission bits.
            if (asLinks)
                script += "i.external_attr=0o120777<<16\n";
            script += "z.writestr(i,'" + text + "')\n";
        }
        script += "z.close()\n";
        std::ofstream(folder.file("make.py")) << script;
        const std::string command = "python3 '" + folder.file("make.py") + "' '" + folder.file(archive) + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::size_t leftInTmp() const
    {
        // Counts direct entries only, hidden ones included, which matters because the extractor's
        // folder name starts with a dot.
        return std::size_t(std::distance(fs::directory_iterator(folder.file("tmp")), fs::directory_iterator()));
    }

    // Must stay before tmp, whose initialiser asks it for a path.
    testsupport::TempDir folder;
    testsupport::ScopedEnv tmp;
};

TEST_F(ModelArchive, AModelUnpacksIntoAPrivateFolderThatIsRemovedAfterwards)
{
    member("yolo.cfg", "[net]\n");
    member("yolo.names", "fish\ndiver\n");
    member("yolo.weights", "WEIGHTS");
    zip("model.zip", "", {"yolo.cfg", "yolo.names", "yolo.weights"});
    tracking::ModelExtractor extractor("");
    ASSERT_TRUE(extractor.extract(folder.file("model.zip")));
    std::string cfg, weights, names;
    // The order is cfg, weights, names. All three are plain strings, so swapped arguments would
    // still compile.
    ASSERT_TRUE(extractor.getModelFiles(cfg, weights, names));
    EXPECT_EQ(contentOf(cfg), "[net]\n");
    EXPECT_EQ(contentOf(weights), "WEIGHTS");
    EXPECT_EQ(contentOf(names), "fish\ndiver\n");
    const std::string where = extractor.temporaryFolder();
    // rfind with start position 0 can match only at the beginning, so this checks that the path
    // starts with the folder.
    EXPECT_EQ(fs::path(cfg).string().rfind(where, 0), 0u);
    EXPECT_EQ(fs::path(where).parent_path(), fs::path(folder.file("tmp")));
    EXPECT_EQ(fs::path(where).filename().string().front(), '.') << where;   // hidden
    struct stat st {};
    ASSERT_EQ(::stat(where.c_str(), &st), 0);
    // The mask drops the file type bits; what remains must be access for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    extractor.cleanup();
    EXPECT_FALSE(fs::exists(where));
    EXPECT_EQ(leftInTmp(), 0u);
}

TEST_F(ModelArchive, LoadsThatMustFail)
{
    member("m.cfg", "[net]\n");
    member("m.weights", "W");
    member("M.CFG", "[net]\n");
    member("M.Weights", "W");
    zip("upper.zip", "", {"M.CFG", "M.Weights"});   // extensions are compared case-sensitively
    zip("noweights.zip", "", {"m.cfg"});
    zip("nocfg.zip", "", {"m.weights"});
    std::ofstream(folder.file("notzip.zip")) << "not an archive";
    for (const std::string archive : {"upper.zip", "noweights.zip", "nocfg.zip", "notzip.zip", "missing.zip"}) {
        tracking::ModelExtractor extractor("");
        EXPECT_FALSE(extractor.extract(folder.file(archive))) << archive;
        std::string cfg, weights, names;
        // After a failed load no paths may be handed out, not even for the one usable member in
        // noweights.zip or nocfg.zip.
        EXPECT_FALSE(extractor.getModelFiles(cfg, weights, names)) << archive;
    }
    // No cleanup() was called, so the folders must have gone with the failed load or with the
    // extractor object.
    EXPECT_EQ(leftInTmp(), 0u);   // every extractor removed its folder
}

TEST_F(ModelArchive, OfTwoCfgMembersTheLastWrittenIsUsedAndASecondLoadRemovesTheFirstFolder)
{
    member("a.cfg", "first");
    member("b.cfg", "second");
    member("m.weights", "W");
    // zip writes the members in the order given, so b.cfg comes after a.cfg and its text is the
    // one expected below. Reordering this list changes the result.
    zip("two.zip", "", {"a.cfg", "b.cfg", "m.weights"});
    tracking::ModelExtractor extractor("");
    ASSERT_TRUE(extractor.extract(folder.file("two.zip")));
    std::string cfg, weights, names;
    ASSERT_TRUE(extractor.getModelFiles(cfg, weights, names));
    EXPECT_EQ(contentOf(cfg), "second");
    // Kept as a copy, because the second load on the same extractor moves to a new folder.
    const std::string first = extractor.temporaryFolder();
    ASSERT_TRUE(extractor.extract(folder.file("two.zip")));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_NE(extractor.temporaryFolder(), first);
}

TEST_F(ModelArchive, HostileMemberNamesAreNeverWrittenOutsideTheFolder)
{
    // Without a password every member is read plainly.
    zipNamed("hostile.zip", {{"../escaped.cfg", "x"},
                             {"/tmp/absolute.weights", "x"},
                             {"sub/inner.cfg", "x"},
                             {"..\\\\back.cfg", "x"},
                             {"plain.weights", "W"}});
    tracking::ModelExtractor extractor("");
    // plain.weights is acceptable, so the load fails for want of a .cfg alone. Had the extractor
    // cut the names down to their last part, inner.cfg would have been taken and this would
    // succeed.
    EXPECT_FALSE(extractor.extract(folder.file("hostile.zip")));   // no acceptable .cfg
    EXPECT_FALSE(fs::exists(folder.file("escaped.cfg")));
    // The extractor's folder lies directly in tmp, so "../escaped.cfg" would resolve to this path;
    // the check before it covers one level higher.
    EXPECT_FALSE(fs::exists(folder.file("tmp/escaped.cfg")));
    EXPECT_FALSE(fs::exists("/tmp/absolute.weights"));
    // A member marked as a link becomes a plain file holding its text, never a link.
    zipNamed("links.zip", {{"link.cfg", "/etc/passwd"}, {"link.weights", "/etc/hostname"}}, true);
    ASSERT_TRUE(extractor.extract(folder.file("links.zip")));
    std::string cfg, weights, names;
    ASSERT_TRUE(extractor.getModelFiles(cfg, weights, names));
    EXPECT_FALSE(fs::is_symlink(cfg));
    // Had a link been made and followed, this would read the system's file instead of the member's
    // own text.
    EXPECT_EQ(contentOf(cfg), "/etc/passwd");
}

TEST_F(ModelArchive, ProtectedMembersOpenWithThePasswordAndTheWeightsWithout)
{
    std::string big;
    // Gives 50,890 bytes: 10 lines of 10, 90 of 11, 900 of 12 and 3,000 of 13. The five bytes of
    // yolo.names are too short to shrink and are stored, so both protected forms are covered.
    for (int i = 0; i < 4000; ++i)
        big += "[layer " + std::to_string(i) + "]\n";   // large enough to be deflated
    member("yolo.cfg", big);
    member("yolo.names", "fish\n");
    member("yolo.weights", "WEIGHTS");
    zip("model.zip", kPassword, {"yolo.cfg", "yolo.names"});
    // The second run adds the weights unprotected to the same archive, the mixed layout that the
    // extractor expects.
    zip("model.zip", "", {"yolo.weights"});
    // Proves that yolo.cfg really is encrypted. Without this check the test could pass on an
    // archive that zip had left open.
    ASSERT_NE(std::system(("unzip -P wrong -p '" + folder.file("model.zip") + "' yolo.cfg > /dev/null 2>&1").c_str()), 0);

    tracking::ModelExtractor extractor(kPassword);
    ASSERT_TRUE(extractor.extract(folder.file("model.zip")));
    std::string cfg, weights, names;
    ASSERT_TRUE(extractor.getModelFiles(cfg, weights, names));
    EXPECT_EQ(contentOf(cfg), big);
    EXPECT_EQ(contentOf(names), "fish\n");
    EXPECT_EQ(contentOf(weights), "WEIGHTS");
    struct stat st {};
    ASSERT_EQ(::stat(cfg.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    extractor.cleanup();

    // Members stored without the password open as they are.
    zip("plain.zip", "", {"yolo.cfg", "yolo.weights"});
    tracking::ModelExtractor plain(kPassword);
    ASSERT_TRUE(plain.extract(folder.file("plain.zip")));
    // This archive has no .names member, so the call also shows that names are not required for a
    // model to load.
    ASSERT_TRUE(plain.getModelFiles(cfg, weights, names));
    EXPECT_EQ(contentOf(cfg), big);
    plain.cleanup();

    // A wrong password opens neither protected member.
    tracking::ModelExtractor wrong("not " + kPassword);
    EXPECT_FALSE(wrong.extract(folder.file("model.zip")));
    // Weights behind the password are read without it, so they never open.
    zip("locked.zip", kPassword, {"yolo.cfg", "yolo.weights"});
    tracking::ModelExtractor locked(kPassword);
    // The .cfg opens with this password, so the locked weights alone make the load fail.
    EXPECT_FALSE(locked.extract(folder.file("locked.zip")));
    locked.cleanup();
    wrong.cleanup();
    EXPECT_EQ(leftInTmp(), 0u);
}

// The size fields of every member's local and central header, rewritten.
void claimMemberSize(const std::string& archive, std::uint32_t compressed, std::uint32_t plain)
{
    // Each header is found by its signature. The compressed and plain sizes are adjacent
    // little-endian 32-bit fields, at offset 18 in a local header and 20 in a central one. Both
    // copies are changed so that they agree whichever one a reader trusts; the data itself stays
    // as it was.
    const std::string script =
        "import struct,sys\n"
        "b=bytearray(open(sys.argv[1],'rb').read())\n"
        "c,u=int(sys.argv[2]),int(sys.argv[3])\n"
        "for sig,off in ((b'PK\\x03\\x04',18),(b'PK\\x01\\x02',20)):\n"
        "  i=b.find(sig)\n"
        "  while i>=0:\n"
        "    struct.pack_into('<II',b,i+off,c,u)\n"
        "    i=b.find(sig,i+4)\n"
        "open(sys.argv[1],'wb').write(b)\n";
    const std::string path = archive + ".py";
    std::ofstream(path) << script;
    const std::string command = "python3 '" + path + "' '" + archive + "' " + std::to_string(compressed) + " "
                                + std::to_string(plain);
    ASSERT_EQ(std::system(command.c_str()), 0);
}

// On Linux ru_maxrss is in KiB and is a high-water mark that never falls. A difference between two
// calls therefore shows only growth beyond the earlier peak, and freeing memory in between does
// not hide it.
long peakResidentKiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(ModelArchive, AMemberThatClaimsGigabytesCostsOnlyTheBytesTheArchiveHolds)
{
    member("yolo.cfg", "[net]\n");
    member("yolo.names", "fish\n");
    member("yolo.weights", "WEIGHTS");
    const long before = peakResidentKiB();
    // Encrypted members (read raw, then inflated) and plain ones (inflated by
    // the zip library) both, each claiming up to 2 GiB.
    for (const std::string& password : {kPassword, std::string()}) {
        const std::string archive = folder.file(password.empty() ? "plain-huge.zip" : "huge.zip");
        zip(password.empty() ? "plain-huge.zip" : "huge.zip", password, {"yolo.cfg", "yolo.names", "yolo.weights"});
        // Both sizes claim 2,147,483,632 bytes, 16 short of 2 GiB, so the compressed data would
        // run far past the end of the file.
        claimMemberSize(archive, 0x7ffffff0u, 0x7ffffff0u);
        tracking::ModelExtractor extractor(kPassword);
        EXPECT_FALSE(extractor.extract(archive));
        extractor.cleanup();
        // Now the 40 compressed bytes can be read from the archive and only the plain size is
        // absurd, which tests the output side of inflating.
        claimMemberSize(archive, 40, 0x7ffffff0u);
        tracking::ModelExtractor inflating(kPassword);
        EXPECT_FALSE(inflating.extract(archive));
        inflating.cleanup();
    }
    // The limit is 256 MiB. Filling one buffer of the claimed size would add about 2 GiB, eight
    // times as much.
    EXPECT_LT(peakResidentKiB() - before, 256 * 1024) << "KiB of peak resident memory added";
    EXPECT_EQ(leftInTmp(), 0u);
}

// The archive password as the tracker is given it, once the answer has come.
std::string answeredPassword()
{
    std::optional<std::string> password;
    QObject receiver;
    tracking::readModelArchivePasswordLater(&receiver, [&](const std::string& given) { password = given; });
    // No event loop is running, so the answer arrives only while events are processed here. The
    // caller must already have created the QCoreApplication.
    const bool answered = testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return password.has_value();
    });
    // The marker differs from an empty string, so a missing answer cannot pass for an unset
    // password.
    return answered ? *password : "<no answer>";
}

TEST_F(ModelArchive, ThePasswordComesFromTheSettingsAndIsEmptyWhenUnset)
{
    // Set before the first QSettings is made, so the settings file lands in the test's folder and
    // not in the user's.
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", folder.file("config"));
    // No secret service (never the user's): the clear value is used for this
    // run and only a reference stays in the file.
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.file("no-session-bus"));
    // QCoreApplication keeps references to argc and argv, so these variables must outlive it.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // A default-constructed QSettings takes its file from these two names, so they must be set
    // before the first password request.
    QCoreApplication::setOrganizationName("halvorn-test");
    QCoreApplication::setApplicationName("model-archive");
    EXPECT_EQ(answeredPassword(), "");
    QSettings().setValue("tracking/modelArchivePassword", QString::fromStdString(kPassword));
    QSettings().sync();
    EXPECT_EQ(answeredPassword(), kPassword);
    app::diskwork::finish();   // the password's place in the store is written by the disk worker
    // Comes after the disk worker has finished, so that its change is in the file before the bytes
    // are read.
    QSettings().sync();
    QFile file(QSettings().fileName());
    // Read as raw bytes, since asking QSettings would show the value it holds and not what is on
    // disk.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(kPassword.c_str()));
}

} // namespace
