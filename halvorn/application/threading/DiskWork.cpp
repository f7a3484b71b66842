/*
 * Sends every post to one OrderedWork, made at the first call, so that all disk tasks share a
 * single order.
 */
#include "application/threading/DiskWork.h"

#include "application/threading/OrderedWork.h"

namespace app::diskwork {

namespace {

// The GUI thread's alone.
OrderedWork& work()
{
    static OrderedWork instance;
    return instance;
}

} // namespace

void post(std::function<void()> task, std::function<void()> then) { work().post(std::move(task), std::move(then)); }

void finish() { work().stop(); }

} // namespace app::diskwork
