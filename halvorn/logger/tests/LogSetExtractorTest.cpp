// Taking log sets apart for replay through the log-set library's extraction
// worker: archives made by Python's zipfile, with good names, names that
// climb out of the folder, absolute names and links, a damaged data member
// and a truncated archive. Nothing may be written outside the extraction
// folder, and a set without a data file that could be taken out gives nothing.

#include "logger/replay/LogSetExtractor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <string>
#include <vector>

using gui::replay::extractLogSets;

namespace {

// Writes an archive whose entries are (name, text); a name starting with
// "link:" is stored as a symbolic link to its text.
bool makeArchive(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Names and texts are pasted between single quotes into the Python source as they are, so
    // neither may hold a single quote, and a backslash stays one only before a character that
    // Python has no escape for, as in '\evil.dat'.
    QString script = QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n");
    for (const auto& [name, text] : entries) {
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        if (name.rfind("link:", 0) == 0) {
            // The upper 16 bits of the external attributes hold the Unix file mode: 0o120000 marks
            // a symbolic link, 0777 its permissions. System 3 is Unix and tells a reader to take
            // them that way; the entry's content is the link's target.
            script += QStringLiteral("i = zipfile.ZipInfo(%1)\ni.create_system = 3\ni.external_attr = 0o120777 << 16\n"
                                     "z.writestr(i, %2)\n")
                          .arg(QString::fromStdString("'" + name.substr(5) + "'"),
                               QString::fromStdString("'" + text + "'"));
        } else {
            script += QStringLiteral("z.writestr(%1, %2)\n")
                          .arg(QString::fromStdString("'" + name + "'"), QString::fromStdString("'" + text + "'"));
        }
    }
    // Closing writes the central directory, without which the file is no readable archive.
    script += QStringLiteral("z.close()\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    // False also when python3 cannot be started, takes longer than 30 seconds or ends with an
    // exception, so callers need to assert the result.
    return python.waitForFinished(30000) && python.exitCode() == 0;
}

// Gives the paths relative to the folder, sorted because the iterator promises no order.
// Directories are not listed, so an empty one goes unnoticed. Hidden files must be asked for:
// "..data.dat" begins with a dot and would otherwise be missed.
QStringList filesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// The extraction folder lies two levels down in the scratch folder, so that a member climbing out
// of it by a level or two still lands where filesUnder(scratch.path()) finds it. Each test has a
// fixture of its own and so starts with an empty folder.
class LogSetExtraction : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on both
    // folders.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(QDir(scratch.path()).mkpath("deep/into"));
        into = scratch.path() + "/deep/into";
    }
    QTemporaryDir scratch;
    QString into;
};

// Each row's name is packed beside a good member, keep.dat. That one must come out every time,
// which shows that a refused name costs only its own member and that the archive was really read.
TEST_F(LogSetExtraction, OnlyMembersWithAPlainNameAreWritten)
{
    struct Row {
        const char* name;
        bool written;
    };
    // "..data.dat" starts with two dots but names no parent folder, so a check on the first
    // characters alone would get it wrong. Backslashes and "C:" must be refused on every platform,
    // even where they are ordinary characters in a file name.
    const Row rows[] = {
        {"data_1.dat", true},   {"..data.dat", true},     {"sub/log.cfg", false},   {"a/./b.dat", false},
        {"../evil.dat", false}, {"a/../../evil", false},  {"a/..", false},          {"..", false},
        {"/etc/evil", false},   {"\\evil.dat", false},  {"a\\..\\evil", false}, {"C:evil.dat", false},
    };
    int n = 0;
    for (const auto& row : rows) {
        const QString archive = scratch.path() + QStringLiteral("/names_%1.vqf").arg(++n);
        ASSERT_TRUE(makeArchive(archive, {{"keep.dat", "DATA"}, {row.name, "TEXT"}})) << row.name;
        // A folder for each row keeps the files of one row out of the listing of the next.
        const QString folder = into + QStringLiteral("/%1").arg(n);
        ASSERT_TRUE(QDir().mkpath(folder));
        const auto result = extractLogSets({archive.toStdString()}, folder.toStdString());
        // The "0/" is the subfolder of the first set in the call; with one archive per call it is
        // the same for all rows.
        const QStringList expected = row.written ? QStringList{"0/" + QString::fromLatin1(row.name), "0/keep.dat"}
                                                 : QStringList{"0/keep.dat"};
        QStringList sorted = expected;
        sorted.sort();
        EXPECT_EQ(filesUnder(folder), sorted) << row.name;
    }
    // Looks once more over the whole scratch folder, since the check in the loop sees only the
    // row's own folder.
    for (const QString& file : filesUnder(scratch.path()))
        EXPECT_TRUE(file.endsWith(".vqf") || file.startsWith("deep/into/")) << file.toStdString();
}

TEST_F(LogSetExtraction, AGoodLogSetGivesItsDataAndConfigurationFiles)
{
    const QString archive = scratch.path() + "/log_1.vqf";
    ASSERT_TRUE(makeArchive(archive, {{"data_1.dat", "DATA"}, {"log_1.cfg", "<halvornLog/>"},
                                      {"settings_1.xml", "<x/>"}, {"data_2.dat", "MORE"}, {"sub/data_3.dat", "NO"}}));
    const auto result = extractLogSets({archive.toStdString()}, into.toStdString());
    ASSERT_EQ(result.size(), 1u);
    // The comparison depends on the order: the files are expected as they stand in the archive,
    // with log_1.cfg between the two data files. settings_1.xml and the member in a folder are not
    // in the list.
    EXPECT_EQ(result.at(archive.toStdString()),
              (std::vector<std::string> {(into + "/0/data_1.dat").toStdString(), (into + "/0/log_1.cfg").toStdString(),
                                         (into + "/0/data_2.dat").toStdString()}));
    QFile data(into + "/0/data_2.dat");
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), QByteArray("MORE"));
    EXPECT_TRUE(QFileInfo::exists(into + "/0/settings_1.xml")) << "taken out, but not for the replay";
    EXPECT_FALSE(QFileInfo::exists(into + "/0/sub")) << "a member in a folder is not written";
}

TEST_F(LogSetExtraction, NamesOrLinksLeavingTheFolderWriteNothingOutsideIt)
{
    // In the last set the link comes before the member that uses it. Were it created in into/3,
    // "out" would lead to "deep", and out/evil.dat would be written as deep/evil.dat.
    const std::vector<std::vector<std::pair<std::string, std::string>>> archives = {
        {{"data_1.dat", "DATA"}, {"../evil.dat", "EVIL"}},
        {{"data_1.dat", "DATA"}, {"../../evil.dat", "EVIL"}},
        {{"data_1.dat", "DATA"}, {(scratch.path() + "/evil.dat").toStdString(), "EVIL"}},
        {{"link:out", "../.."}, {"out/evil.dat", "EVIL"}, {"data_1.dat", "DATA"}},
    };
    std::vector<std::string> sets;
    int n = 0;
    for (const auto& entries : archives) {
        const QString archive = scratch.path() + QStringLiteral("/log_%1.vqf").arg(++n);
        ASSERT_TRUE(makeArchive(archive, entries)) << n;
        sets.push_back(archive.toStdString());
    }
    // All sets go through one call, so set i is expected in subfolder i, and a bad member in one
    // must not disturb the others.
    const auto result = extractLogSets(sets, into.toStdString());
    for (std::size_t i = 0; i < sets.size(); ++i)
        EXPECT_EQ(result.at(sets[i]), (std::vector<std::string> {(into + QStringLiteral("/%1/data_1.dat").arg(i))
                                                                     .toStdString()}))
            << i;
    // Outside the folder there are only the archives themselves, and inside it no link.
    for (const QString& file : filesUnder(scratch.path())) {
        EXPECT_TRUE(file.endsWith(".vqf") || file.startsWith("deep/into/")) << file.toStdString();
        EXPECT_FALSE(QFileInfo(scratch.path() + "/" + file).isSymLink()) << file.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(scratch.path() + "/evil.dat"));
}

TEST_F(LogSetExtraction, ASetWhoseDataCannotBeTakenOutGivesNothing)
{
    // Stored, so that a byte of the data can be spoilt where it lies.
    const QString archive = scratch.path() + "/log_1.vqf";
    QString script = QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_STORED)\n"
                                    "z.writestr('data_1.dat', 'PAYLOAD')\nz.writestr('log_1.cfg', '<halvornLog/>')\n"
                                    "z.close()\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, archive});
    ASSERT_TRUE(python.waitForFinished(30000) && python.exitCode() == 0);
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The stored text is found by its content. It must lie behind the entry's header, so a
    // position of 0 or -1 means the archive is not laid out as expected.
    QByteArray bytes = file.readAll();
    const int at = bytes.indexOf("PAYLOAD");
    ASSERT_GT(at, 0);
    // Turns PAYLOAD into PAXLOAD. The length stays the same, so the archive's offsets and sizes
    // still fit and only the checksum is wrong.
    bytes[at + 2] = 'X';   // the checksum no longer holds
    // Reading left the position at the end; without going back, the changed bytes would be
    // appended as a second copy.
    file.seek(0);
    file.write(bytes);
    file.close();
    const auto result = extractLogSets({archive.toStdString()}, into.toStdString());
    // at() throws for an unknown key, so a failed set must still have its entry in the result,
    // with an empty list.
    EXPECT_TRUE(result.at(archive.toStdString()).empty());
    EXPECT_FALSE(QFileInfo::exists(into + "/0/data_1.dat"));
    EXPECT_FALSE(QFileInfo::exists(into + "/0/log_1.cfg")) << "the configuration alone is not left for a replay";
}

TEST_F(LogSetExtraction, ATruncatedOrEmptyArchiveLeavesNothing)
{
    const QString archive = scratch.path() + "/log_1.vqf";
    std::string big(30000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + (i * 7919) % 26);
    ASSERT_TRUE(makeArchive(archive, {{"data_1.dat", big}, {"log_1.cfg", "<halvornLog/>"}}));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    // An archive's directory stands at its end, so every cut loses it. Ten bytes do not even fill
    // the 30-byte fixed part of the first entry's header, and 0 gives an empty file.
    for (const int keep : {static_cast<int>(whole.size() / 2), 10, 0}) {
        const QString cut = scratch.path() + QStringLiteral("/log_cut%1.vqf").arg(keep);
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(keep));
        out.close();
        // All cuts are extracted into the same folder, which must be free of files after each one;
        // an empty subfolder is not counted.
        const auto result = extractLogSets({cut.toStdString()}, into.toStdString());
        EXPECT_TRUE(result.at(cut.toStdString()).empty()) << keep;
        for (const QString& found : filesUnder(into))
            ADD_FAILURE() << keep << ": " << found.toStdString();
    }
}

} // namespace
