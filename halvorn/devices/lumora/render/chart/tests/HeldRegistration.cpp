// A registration library for the tests whose entry point blocks until the
// test releases it, and then writes 42 everywhere in its output.

#include <condition_variable>
#include <mutex>

namespace {
std::mutex mutex;
std::condition_variable changed;
bool released = false;
int entered = 0;
int returned = 0;
} // namespace

extern "C" {

__attribute__((visibility("default"))) int dftregistration(double* pOut, double*, double*, int width, int height,
                                                           double, double)
{
    std::unique_lock<std::mutex> lock(mutex);
    ++entered;
    changed.notify_all();
    changed.wait(lock, [] { return released; });
    for (int i = 0; i < width * height; ++i)
        pOut[i] = 42.0;
    ++returned;
    return 0;
}

__attribute__((visibility("default"))) int heldRegistrationEntered()
{
    std::lock_guard<std::mutex> lock(mutex);
    return entered;
}

__attribute__((visibility("default"))) void releaseHeldRegistration()
{
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
}
}
