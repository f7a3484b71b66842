#include "tracking/model/DetectorLibrary.h"

#include "logger/Log.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace tracking {

namespace {

// A library that anyone else could have replaced is not run.
bool trustworthy(const std::string& path, std::string& failure)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        failure = "no detector library at " + path;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        failure = "the detector library is not a file: " + path;
        return false;
    }
    if ((st.st_uid != ::getuid() && st.st_uid != 0) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        failure = "the detector library may be written by others: " + path;
        return false;
    }
    return true;
}

// The libraries loaded so far, by path; kept loaded until the process ends.
std::mutex g_librariesMutex;
std::map<std::string, CreateDetectorFunction> g_libraries;

CreateDetectorFunction entryPoint(const std::string& path, std::string& failure)
{
    std::lock_guard<std::mutex> lock(g_librariesMutex);
    const auto known = g_libraries.find(path);
    if (known != g_libraries.end())
        return known->second;
    if (!trustworthy(path, failure))
        return nullptr;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        failure = std::string("cannot load the detector library: ") + (why ? why : path.c_str());
        return nullptr;
    }
    auto create = reinterpret_cast<CreateDetectorFunction>(::dlsym(handle, "create_detector"));
    if (!create) {
        failure = "the detector library has no create_detector: " + path;
        ::dlclose(handle);
        return nullptr;
    }
    g_libraries.emplace(path, create);
    return create;
}

} // namespace

std::string defaultDetectorLibraryPath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "libdark_cpu.so";
    std::string exe(buffer, std::size_t(n));
    const std::size_t slash = exe.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/libdark_cpu.so";
}

DetectorFactory libraryDetectorFactory(const std::string& path)
{
    return [path](const std::string& cfg, const std::string& weights, bool, std::string& failure) -> DetectorPtr {
        const CreateDetectorFunction create = entryPoint(path, failure);
        if (!create) {
            SYS_LOG(warning) << "Detector not made: " << failure;
            return nullptr;
        }
        try {
            DetectorPtr detector(create(cfg, weights, 0));
            if (!detector)
                failure = "the detector library made no detector from the model";
            return detector;
        } catch (const std::exception& e) {
            failure = std::string("the detector library failed: ") + e.what();
        } catch (...) {
            failure = "the detector library failed";
        }
        SYS_LOG(warning) << "Detector not made: " << failure;
        return nullptr;
    };
}

} // namespace tracking
