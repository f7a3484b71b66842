// Taking log sets apart: archives made by Python's zipfile, with good names,
// names that climb out of the folder, absolute names and links, and a
// truncated archive. Nothing may be written outside the extraction folder.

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

using gui::replay::extractLogSet;
using gui::replay::safeEntryName;

namespace {

// Writes an archive whose entries are (name, text); a name starting with
// "link:" is stored as a symbolic link to its text.
bool makeArchive(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    QString script = QStringLiteral("import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n");
    for (const auto& [name, text] : entries) {
        if (name.rfind("link:", 0) == 0) {
            script += QStringLiteral("i = zipfile.ZipInfo(%1)\ni.create_system = 3\ni.external_attr = 0o120777 << 16\n"
                                     "z.writestr(i, %2)\n")
                          .arg(QString::fromStdString("'" + name.substr(5) + "'"),
                               QString::fromStdString("'" + text + "'"));
        } else {
            script += QStringLiteral("z.writestr(%1, %2)\n")
                          .arg(QString::fromStdString("'" + name + "'"), QString::fromStdString("'" + text + "'"));
        }
    }
    script += QStringLiteral("z.close()\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    return python.waitForFinished(30000) && python.exitCode() == 0;
}

QStringList filesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

class LogSetExtraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(QDir(scratch.path()).mkpath("deep/into"));
        into = scratch.path() + "/deep/into";
    }
    QTemporaryDir scratch;
    QString into;
};

TEST(LogSetEntryNames, OnlyNamesThatStayInsideTheFolderAreSafe)
{
    struct Row {
        const char* name;
        bool safe;
    };
    const Row rows[] = {
        {"data_1.dat", true},   {"sub/log.cfg", true},    {"a/./b.dat", true},      {"..data.dat", true},
        {"../evil.dat", false}, {"a/../../evil", false},  {"a/..", false},          {"..", false},
        {"/etc/evil", false},   {"\\evil.dat", false},    {"a\\..\\evil", false},   {"C:evil.dat", false},
        {"", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(safeEntryName(row.name), row.safe) << row.name;
}

TEST_F(LogSetExtraction, AGoodLogSetGivesItsDataAndConfigurationFiles)
{
    const QString archive = scratch.path() + "/log_1.vqf";
    ASSERT_TRUE(makeArchive(archive, {{"data_1.dat", "DATA"}, {"log_1.cfg", "<halvornLog/>"},
                                      {"settings_1.xml", "<x/>"}, {"sub/data_2.dat", "MORE"}}));
    const auto result = extractLogSet(archive.toStdString(), into.toStdString());
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.replayFiles, (std::vector<std::string> {(into + "/data_1.dat").toStdString(),
                                                             (into + "/log_1.cfg").toStdString(),
                                                             (into + "/sub/data_2.dat").toStdString()}));
    QFile data(into + "/sub/data_2.dat");
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), QByteArray("MORE"));
    EXPECT_TRUE(QFileInfo::exists(into + "/settings_1.xml"));
}

TEST_F(LogSetExtraction, ArchivesWithNamesOrLinksLeavingTheFolderAreRefusedWhole)
{
    const std::vector<std::vector<std::pair<std::string, std::string>>> archives = {
        {{"data_1.dat", "DATA"}, {"../evil.dat", "EVIL"}},
        {{"data_1.dat", "DATA"}, {"../../evil.dat", "EVIL"}},
        {{"data_1.dat", "DATA"}, {(scratch.path() + "/evil.dat").toStdString(), "EVIL"}},
        {{"link:out", "../.."}, {"out/evil.dat", "EVIL"}},
    };
    int n = 0;
    for (const auto& entries : archives) {
        const QString archive = scratch.path() + QStringLiteral("/log_%1.vqf").arg(++n);
        ASSERT_TRUE(makeArchive(archive, entries)) << n;
        const auto result = extractLogSet(archive.toStdString(), into.toStdString());
        EXPECT_NE(result.error, "") << n;
        EXPECT_TRUE(result.replayFiles.empty()) << n;
        // Not even the good entry before the bad one is written.
        EXPECT_EQ(filesUnder(into), QStringList()) << n;
    }
    // Outside the folder there are only the archives themselves.
    for (const QString& file : filesUnder(scratch.path()))
        EXPECT_TRUE(file.endsWith(".vqf")) << file.toStdString();
}

TEST_F(LogSetExtraction, ATruncatedOrEmptyArchiveEndsWithAnErrorAndLeavesNothing)
{
    const QString archive = scratch.path() + "/log_1.vqf";
    std::string big(30000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + (i * 7919) % 26);
    ASSERT_TRUE(makeArchive(archive, {{"data_1.dat", big}, {"log_1.cfg", "<halvornLog/>"}}));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    for (const int keep : {static_cast<int>(whole.size() / 2), 10, 0}) {
        const QString cut = scratch.path() + QStringLiteral("/log_cut%1.vqf").arg(keep);
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(keep));
        out.close();
        const auto result = extractLogSet(cut.toStdString(), into.toStdString());
        EXPECT_NE(result.error, "") << keep;
        EXPECT_TRUE(result.replayFiles.empty()) << keep;
        EXPECT_EQ(filesUnder(into), QStringList()) << keep;
    }
}

} // namespace
