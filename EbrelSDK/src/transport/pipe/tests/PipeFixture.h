#pragma once
// A private runtime folder and an I/O thread per test, plus pipe factories.

#include "PipeTestSupport.h"
#include "pipe/AsyncPipe.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

namespace pipetest {

class PipeFixture : public ::testing::Test {
protected:
    std::string pipeDirectory() const { return m_runtime.path() + "/halvorn"; }
    std::string socketPath(const std::string& leaf) const { return pipeDirectory() + "/" + leaf; }

    std::shared_ptr<rdx::AsyncPipe> makePipe(int32_t id, const std::shared_ptr<Recorder>& recorder) const
    {
        return std::make_shared<rdx::AsyncPipe>(m_io.service(), id, recorder->onReceive(), recorder->onSent(),
                                                recorder->onError());
    }

    // Opens a pipe and fails the test when the open reports an error.
    std::shared_ptr<rdx::AsyncPipe> openPipe(const std::string& name, int32_t id,
                                             const std::shared_ptr<Recorder>& recorder) const
    {
        auto pipe = makePipe(id, recorder);
        uint32_t error = 0xFFFFFFFF;
        pipe->open(name, 0, 0, error);
        EXPECT_EQ(error, 0u) << "opening " << name << " as id " << id;
        return pipe;
    }

    // For tests that put a bare socket where a pipe server would be.
    void makePipeDirectory() const { ASSERT_EQ(::mkdir(pipeDirectory().c_str(), 0700), 0); }

    // A bare client that the pipe server has accepted: the server's log
    // already holds the client's greeting.
    RawPeer connectedRawClient(const std::string& leaf, Recorder& serverRecorder) const
    {
        RawPeer client;
        EXPECT_EQ(RawPeer::connectTo(socketPath(leaf), client), 0);
        const std::size_t before = serverRecorder.receptions().size();
        EXPECT_TRUE(client.send(bytesOf("greeting")));
        EXPECT_TRUE(serverRecorder.waitForReceptions(before + 1));
        return client;
    }

    testsupport::TempDir m_runtime;
    testsupport::ScopedEnv m_xdg { "XDG_RUNTIME_DIR", m_runtime.path() };
    IoThread m_io;
};

} // namespace pipetest
