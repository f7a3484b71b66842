/*
 * Samples a sleeping thread's stack without stopping it or unwinding frames. The stack pointer
 * comes from the thread's proc entry, a block of memory from there upwards is copied, and each
 * word that falls inside an executable segment is taken for a return address and named. Any
 * failure to find or read the stack gives an empty string.
 */
#include "mainwindow/startup/ThreadStackSample.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sstream>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <sys/uio.h>
#include <unistd.h>

namespace startup {

namespace {

constexpr std::size_t kStackBytes = 64 * 1024;

struct CodeMapping {
    uintptr_t start = 0, end = 0, bias = 0;   // bias: what addr2line's addresses are offset by
    std::string module;
};

std::vector<CodeMapping> codeMappings()
{
    std::vector<CodeMapping> mappings;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& out = *static_cast<std::vector<CodeMapping>*>(data);
            std::string module = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : "";
            // The loader reports the main program with an empty name, so its name is taken from
            // the proc link.
            if (module.empty()) {
                char self[512] = {};
                const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
                module = n > 0 ? std::string(self, std::size_t(n)) : "program";
            }
            const auto slash = module.rfind('/');
            if (slash != std::string::npos)
                module = module.substr(slash + 1);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& segment = info->dlpi_phdr[i];
                // Only executable segments count, since a return address cannot point into data.
                if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X))
                    continue;
                CodeMapping m;
                m.start = info->dlpi_addr + segment.p_vaddr;
                m.end = m.start + segment.p_memsz;
                m.bias = info->dlpi_addr;
                m.module = module;
                out.push_back(m);
            }
            return 0;
        },
        &mappings);
    return mappings;
}

// The stack pointer of a thread sleeping in a system call, from its proc entry.
uintptr_t stackPointerOf(pid_t thread)
{
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string text;
    std::getline(in, text);
    std::istringstream fields(text);
    std::vector<std::string> words;
    for (std::string word; fields >> word;)
        words.push_back(word);
    // "number arg1 .. arg6 sp pc" while in a call.
    if (words.size() != 9)
        return 0;
    // Index 7 follows the call number and six arguments. A running thread's entry is a single
    // word, which the size check above has turned into 0, meaning no sample.
    return static_cast<uintptr_t>(std::strtoull(words[7].c_str(), nullptr, 16));
}

} // namespace

std::string threadStackSample(pid_t thread, int frames)
{
    const uintptr_t sp = stackPointerOf(thread);
    if (sp == 0)
        return {};
    std::vector<uintptr_t> words(kStackBytes / sizeof(uintptr_t));
    iovec local {words.data(), kStackBytes};
    iovec remote {reinterpret_cast<void*>(sp), kStackBytes};
    // Copying through the kernel makes an unmapped address an error return, where a plain read
    // would crash the process.
    ssize_t got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    if (got <= 0) {
        // The stack may end sooner: read up to the end of its page range.
        remote.iov_len = local.iov_len = 4096 - (sp & 4095);
        got = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
        if (got <= 0)
            return {};
    }
    const std::vector<CodeMapping> code = codeMappings();
    std::string out;
    int named = 0;
    // The stack grows downwards, so rising addresses lead from the innermost call outwards, and
    // stopping at the limit drops the outermost names.
    for (std::size_t i = 0; i < std::size_t(got) / sizeof(uintptr_t) && named < frames; ++i) {
        const uintptr_t word = words[i];
        for (const CodeMapping& m : code) {
            if (word < m.start || word >= m.end)
                continue;
            char text[640];
            Dl_info info {};
            // With a symbol the offset counts from the symbol's start, otherwise from the module's
            // load address: a word of 0x7f000008f0a0 and a bias of 0x7f0000000000 give +0x8f0a0.
            if (::dladdr(reinterpret_cast<void*>(word), &info) != 0 && info.dli_sname)
                std::snprintf(text, sizeof text, "%s%s(%s)+0x%" PRIxPTR, named ? " " : "", m.module.c_str(),
                              info.dli_sname, word - uintptr_t(info.dli_saddr));
            else
                std::snprintf(text, sizeof text, "%s%s+0x%" PRIxPTR, named ? " " : "", m.module.c_str(),
                              word - m.bias);
            out += text;
            ++named;
            break;
        }
    }
    return out;
}

} // namespace startup
