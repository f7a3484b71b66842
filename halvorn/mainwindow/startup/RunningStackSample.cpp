/*
 * Takes a stack sample of a running thread through one process-wide buffer, and turns the
 * addresses into text. The sampler claims the buffer by moving g_state from idle to asked, signals
 * the thread and polls; the handler, running on that thread, fills the buffer and marks it
 * written; the sampler copies it and sets the state back to idle. The naming functions work on the
 * copy, so their slower look-ups happen outside the signal handler.
 */
#include "mainwindow/startup/RunningStackSample.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace startup {

namespace {

constexpr int kMaxFrames = 64;
// Frames of the sampling itself at the top of every sample: the handler and the signal's return.
constexpr int kOwnFrames = 2;

// Whoever moves the state on owns the buffer: the handler while kWriting, the sampler once it is
// kWritten. The frames and their count are plain variables, made visible to the sampler by the
// atomic store of kWritten.
enum State : int { kIdle = 0, kAsked = 1, kWriting = 2, kWritten = 3 };
std::atomic<int> g_state { kIdle };
void* g_frames[kMaxFrames];
int g_count = 0;

void onSampleSignal(int)
{
    // The interrupted code may be about to read errno, so the handler must leave it as it was.
    const int saved = errno;
    int asked = kAsked;
    // A signal that arrives after its request was withdrawn finds kIdle and writes nothing.
    if (g_state.compare_exchange_strong(asked, kWriting)) {
        g_count = ::backtrace(g_frames, kMaxFrames);
        g_state.store(kWritten);
    }
    errno = saved;
}

int sampleSignal() { return SIGRTMIN + 4; }

// The program's own file name: the loader names the program's module "".
std::string programName()
{
    char self[512] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, std::size_t(n)) : std::string("program");
}

void installHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The first backtrace loads the unwinder, which a signal handler must not.
        void* warm[4];
        ::backtrace(warm, 4);
        struct sigaction action {};
        action.sa_handler = onSampleSignal;
        sigemptyset(&action.sa_mask);
        // Lets restartable system calls that the signal interrupts carry on instead of failing
        // with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(sampleSignal(), &action, nullptr);
    });
}

} // namespace

RunningStackSampler::RunningStackSampler(pid_t thread) : m_thread(thread) { installHandler(); }

std::vector<std::uintptr_t> RunningStackSampler::sample(std::chrono::microseconds wait) const
{
    int idle = kIdle;
    // A buffer still in use gives an empty sample at once, without waiting.
    if (!g_state.compare_exchange_strong(idle, kAsked))
        return {};
    // The signal goes to one thread, not to the process; if that thread has ended, the claim is
    // given back.
    if (::syscall(SYS_tgkill, ::getpid(), m_thread, sampleSignal()) != 0) {
        g_state.store(kIdle);
        return {};
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    while (g_state.load() != kWritten) {
        if (std::chrono::steady_clock::now() >= until) {
            // Not answered: taken back, unless the handler is writing already.
            int asked = kAsked;
            // If this exchange fails the handler has begun, and the loop goes on past the deadline
            // until it finishes, since leaving now would free a buffer being written.
            if (g_state.compare_exchange_strong(asked, kIdle))
                return {};
        }
        std::this_thread::yield();
    }
    std::vector<std::uintptr_t> addresses;
    for (int i = kOwnFrames; i < g_count; ++i)
        addresses.push_back(reinterpret_cast<std::uintptr_t>(g_frames[i]));
    // Released after the copy, or the next request could overwrite the frames being read.
    g_state.store(kIdle);
    return addresses;
}

std::string nameAddresses(const std::vector<std::uintptr_t>& addresses, int frames)
{
    // The look-up uses the address less one, but the printed offset uses the address itself: with
    // a module based at 0x5000, the return address 0x5123 is looked up at 0x5122 and printed as
    // +0x123.
    std::string out;
    int named = 0;
    for (const std::uintptr_t address : addresses) {
        if (named == frames)
            break;
        char text[640];
        Dl_info info {};
        // A return address points past its call: the call's own byte is looked up.
        const std::uintptr_t at = address - 1;
        if (::dladdr(reinterpret_cast<void*>(at), &info) == 0 || !info.dli_fname) {
            std::snprintf(text, sizeof text, "%s0x%" PRIxPTR, named ? " " : "", address);
        } else {
            static const std::string program = programName();
            std::string module = info.dli_fname[0] ? info.dli_fname : program;
            const auto slash = module.rfind('/');
            if (slash != std::string::npos)
                module = module.substr(slash + 1);
            if (info.dli_sname)
                std::snprintf(text, sizeof text, "%s%s(%s)+0x%" PRIxPTR, named ? " " : "", module.c_str(),
                              info.dli_sname, address - std::uintptr_t(info.dli_saddr));
            else
                std::snprintf(text, sizeof text, "%s%s+0x%" PRIxPTR, named ? " " : "", module.c_str(),
                              address - std::uintptr_t(info.dli_fbase));
        }
        out += text;
        ++named;
    }
    return out;
}

std::string programFrames(const std::vector<std::uintptr_t>& addresses, int frames)
{
    std::vector<std::uintptr_t> own;
    for (const std::uintptr_t address : addresses) {
        Dl_info info {};
        // The loader names the program's own module "".
        if (::dladdr(reinterpret_cast<void*>(address - 1), &info) != 0 && info.dli_fname && !info.dli_fname[0])
            own.push_back(address);
        if (int(own.size()) == frames)
            break;
    }
    // The kept addresses are still unmodified return addresses, as nameAddresses subtracts the one
    // itself.
    return nameAddresses(own, frames);
}

} // namespace startup
