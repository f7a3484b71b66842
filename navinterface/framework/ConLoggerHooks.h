#pragma once
// What an exchange asks of an attached logger. The logger itself lives in
// its own folder; the framework knows it only through this interface.

#include "framework/ConMsg.h"

namespace zephalnav {

class ConLoggerHooks {
public:
    virtual ~ConLoggerHooks() = default;
    virtual bool isLogging() const = 0;
    virtual bool isReplaying() const = 0;
    virtual void logMsg(const ConMsg& msg) = 0;
    virtual void storeNodeInfo(const ConMsg& record) = 0;
    virtual void storeNodeSetup(const ConMsg& record) = 0;
};

} // namespace zephalnav
