// Every case of this program sees the project's records as the program's
// wiring registers them.
#include "mainwindow/startup/ProjectRecordTypes.h"

#include <gtest/gtest.h>

namespace {

class ProgramRecords : public ::testing::Environment {
public:
    void SetUp() override { app::registerProjectRecordTypes(); }
};

const ::testing::Environment* const g_programRecords = ::testing::AddGlobalTestEnvironment(new ProgramRecords);

} // namespace
