// Pipe names, the private folder and the socket file's permissions.

#include "PipeFixture.h"

#include "common/SystemErrors.h"
#include "pipe/PipeName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace pipetest {
namespace {

struct NameCase {
    std::string portName;
    std::string leaf;   // empty: the name is refused
};

void PrintTo(const NameCase& nameCase, std::ostream* out)
{
    *out << '"' << nameCase.portName << '"';
}

class PipeLeafName : public ::testing::TestWithParam<NameCase> {};

TEST_P(PipeLeafName, MapsOrRefusesTheName)
{
    EXPECT_EQ(rdx::pipe::leafName(GetParam().portName), GetParam().leaf) << GetParam().portName;
}

INSTANTIATE_TEST_SUITE_P(Names, PipeLeafName,
                         ::testing::Values(NameCase { "\\\\.\\pipe\\Sonar", "Sonar" },
                                           NameCase { "\\\\.\\PIPE\\Sonar", "Sonar" },
                                           NameCase { "Sonar", "Sonar" },
                                           NameCase { "\\\\.\\pipe\\a\\b", "a\\b" },
                                           NameCase { "\\\\.\\pipe\\...", "..." },
                                           NameCase { "", "" },
                                           NameCase { "\\\\.\\pipe\\", "" },
                                           NameCase { ".", "" },
                                           NameCase { "..", "" },
                                           NameCase { "\\\\.\\pipe\\.", "" },
                                           NameCase { "\\\\.\\pipe\\..", "" },
                                           NameCase { "a/b", "" },
                                           NameCase { "/tmp/x", "" },
                                           NameCase { "\\\\.\\pipe\\../x", "" }),
                         [](const ::testing::TestParamInfo<NameCase>& info) {
                             std::string label = "Case" + std::to_string(info.index) + "_";
                             label += info.param.leaf.empty() ? "Refused" : "Accepted";
                             return label;
                         });

using PipeNames = PipeFixture;

TEST_F(PipeNames, RefusedNamesOpenNothing)
{
    for (const std::string name : { "", "\\\\.\\pipe\\", ".", "..", "\\\\.\\pipe\\..", "a/b", "../escape" }) {
        for (const int32_t id : { 0, 5 }) {
            auto log = std::make_shared<Recorder>();
            auto pipe = makePipe(id, log);
            uint32_t error = 0;
            pipe->open(name, 0, 0, error);
            EXPECT_EQ(error, rdx::syserr::fromErrno(EINVAL)) << "'" << name << "' as id " << id;
            EXPECT_FALSE(pipe->isOpen()) << "'" << name << "' as id " << id;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(pipeDirectory()));
    EXPECT_TRUE(std::filesystem::is_empty(m_runtime.path()));
}

TEST_F(PipeNames, FullAndBareNamesMeetAtOneSocket)
{
    auto serverLog = std::make_shared<Recorder>();
    auto clientLog = std::make_shared<Recorder>();
    auto server = openPipe("\\\\.\\pipe\\Meet", 0, serverLog);
    auto client = openPipe("Meet", 1, clientLog);
    client->write(std::string("met"));
    ASSERT_TRUE(serverLog->waitForReceptions(1));
    EXPECT_EQ(serverLog->receptions().front().bytes, bytesOf("met"));
    EXPECT_TRUE(std::filesystem::is_socket(socketPath("Meet")));
}

TEST_F(PipeNames, SocketAndFolderAreOnlyOursWhateverTheUmask)
{
    const mode_t previous = ::umask(0);
    auto log = std::make_shared<Recorder>();
    auto server = openPipe("Private", 0, log);
    ::umask(previous);

    struct stat folder {};
    ASSERT_EQ(::lstat(pipeDirectory().c_str(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.st_uid, ::geteuid());

    struct stat socket {};
    ASSERT_EQ(::lstat(socketPath("Private").c_str(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_mode & 07777, 0600u);
    EXPECT_EQ(socket.st_uid, ::geteuid());
}

// Removes a variable for the lifetime of the object.
class ScopedUnset {
public:
    explicit ScopedUnset(const char* name)
        : m_name(name)
    {
        if (const char* value = std::getenv(name))
            m_previous = value;
        ::unsetenv(name);
    }
    ~ScopedUnset()
    {
        if (m_previous)
            ::setenv(m_name, m_previous->c_str(), 1);
    }

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

TEST_F(PipeNames, WithoutAUsableRuntimeFolderPipesLiveInAPrivateTmpFolder)
{
    const std::string fallback = "/tmp/halvorn-" + std::to_string(::geteuid());
    {
        testsupport::ScopedEnv relative("XDG_RUNTIME_DIR", "relative/path");
        EXPECT_EQ(rdx::pipe::socketDirectory(), fallback);
    }
    ScopedUnset unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(rdx::pipe::socketDirectory(), fallback);

    const std::string leaf = "fallback-check-" + std::to_string(::getpid());
    auto log = std::make_shared<Recorder>();
    auto server = openPipe(leaf, 0, log);
    struct stat folder {};
    ASSERT_EQ(::lstat(fallback.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(folder.st_uid, ::geteuid());
    EXPECT_TRUE(std::filesystem::is_socket(fallback + "/" + leaf));
    server->close();
    EXPECT_FALSE(std::filesystem::exists(fallback + "/" + leaf));
}

TEST_F(PipeNames, FolderOpenToOthersIsRefused)
{
    ASSERT_EQ(::mkdir(pipeDirectory().c_str(), 0700), 0);
    ASSERT_EQ(::chmod(pipeDirectory().c_str(), 0755), 0);
    for (const int32_t id : { 0, 9 }) {
        auto log = std::make_shared<Recorder>();
        auto pipe = makePipe(id, log);
        uint32_t error = 0;
        pipe->open("Exposed", 0, 0, error);
        EXPECT_EQ(error, rdx::syserr::AccessDenied) << "id " << id;
        EXPECT_FALSE(pipe->isOpen());
    }
    EXPECT_TRUE(std::filesystem::is_empty(pipeDirectory()));
}

TEST_F(PipeNames, FolderThatIsASymlinkIsRefused)
{
    const std::string elsewhere = m_runtime.file("elsewhere");
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), pipeDirectory().c_str()), 0);
    auto log = std::make_shared<Recorder>();
    auto pipe = makePipe(0, log);
    uint32_t error = 0;
    pipe->open("Redirected", 0, 0, error);
    EXPECT_EQ(error, rdx::syserr::fromErrno(ENOTDIR));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(PipeNames, FolderOfAnotherUserIsRefused)
{
    ASSERT_EQ(::mkdir(pipeDirectory().c_str(), 0700), 0);
    if (::chown(pipeDirectory().c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give a folder to another user here";
    auto log = std::make_shared<Recorder>();
    auto pipe = makePipe(0, log);
    uint32_t error = 0;
    pipe->open("Foreign", 0, 0, error);
    EXPECT_EQ(error, rdx::syserr::AccessDenied);
    EXPECT_FALSE(pipe->isOpen());
    EXPECT_TRUE(std::filesystem::is_empty(pipeDirectory()));
}

} // namespace
} // namespace pipetest
