#include "network/HeldReports.h"

#include "network/LumoraNetwork.h"

#include "transport/LockOrder.h"

namespace lmr::heldreports {

namespace {

// The slots keep their storage from one hand-over to the next, so that the
// ping path, which holds a record for every line, allocates nothing once
// warm.
struct Queue {
    std::vector<HeldReport> slots;
    size_t used = 0;
};

Queue& queueOfThisThread()
{
    thread_local Queue queue;
    return queue;
}

// Called by the lock wrapper once the thread has let go of its last library
// lock. The queue is taken out first: a handler that makes records under a
// lock of its own gets them handed over when it lets go of that lock, before
// the records below are.
void handOver()
{
    Queue& queue = queueOfThisThread();
    if (queue.used == 0)
        return;
    std::vector<HeldReport> batch;
    batch.swap(queue.slots);
    const size_t count = queue.used;
    queue.used = 0;
    for (size_t i = 0; i < count; ++i)
        batch[i].network->handOver(batch[i]);
    if (queue.slots.empty())
        queue.slots.swap(batch);
}

} // namespace

HeldReport& hold(CLumoraNetwork* network, HostHandler handler, HeldReport::Kind kind, int32_t type, int32_t length)
{
    Queue& queue = queueOfThisThread();
    if (queue.used == 0)
        lockorder::afterLastLock(&handOver);
    if (queue.used == queue.slots.size())
        queue.slots.emplace_back();
    HeldReport& report = queue.slots[queue.used++];
    report.network = network;
    report.handler = handler;
    report.kind = kind;
    report.type = type;
    report.length = length;
    report.bytes.clear();
    report.ports.clear();
    report.adapters.clear();
    report.task = nullptr;
    return report;
}

void holdTask(CLumoraNetwork* network, std::function<void()> task)
{
    hold(network, HostHandler::Sonar, HeldReport::Kind::Task, 0, 0).task = std::move(task);
}

} // namespace lmr::heldreports
