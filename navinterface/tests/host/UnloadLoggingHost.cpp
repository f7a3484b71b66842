// A host with logging of its own on Boost.Log, the library the navigation
// library logs through: its sink takes every record, so the library's
// diagnostics reach it. It loads the library, ends its use, unloads it and
// returns from main; nothing of the library may be left in the logging core
// to run when the process ends. Exit status 0 when the host ends cleanly.
#include <boost/log/core.hpp>
#include <boost/log/utility/setup/console.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    auto records = boost::make_shared<std::ostringstream>();
    boost::log::add_console_log(*records);
    void* lib = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    auto terminate = reinterpret_cast<int32_t (*)()>(::dlsym(lib, "Terminate"));
    if (!terminate || terminate() != 1) {
        std::fprintf(stderr, "Terminate missing or refused\n");
        return 1;
    }
    if (::dlclose(lib) != 0) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    if (records->str().find("Terminate()") == std::string::npos) {
        std::fprintf(stderr, "the library's records did not reach the host's sink:\n%s", records->str().c_str());
        return 1;
    }
    boost::log::core::get()->remove_all_sinks();
    return 0;
}
