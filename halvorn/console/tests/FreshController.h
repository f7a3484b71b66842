#pragma once
// Every test that reaches the controller starts and ends with it as it was
// built: no worker, permanent devices only, no installed device kinds, the
// bus waiting for its first client.

#include "console/DeviceController.h"

#include <gtest/gtest.h>

namespace consoletest {

class FreshController : public ::testing::Test {
protected:
    void SetUp() override { console::DeviceController::instance().restoreInitialState(); }
    void TearDown() override { console::DeviceController::instance().restoreInitialState(); }
};

} // namespace consoletest
