/*
 * Opens a shared library at run time and fills a table of function pointers by symbol name, so
 * that tests reach it the way a host does. load() has to return an empty string before a pointer
 * is called, since a name that did not resolve leaves its pointer null.
 */
#pragma once
// The library loaded by path as a host loads it, with the exports these
// tests call resolved by name.

#include <dlfcn.h>

#include <cstdint>
#include <type_traits>
#include <string>

namespace navhost {

using Callback = void (*)(const uint8_t* data, int32_t length, int32_t kind);

struct HostExports {
    int32_t (*SetCallback)(Callback) = nullptr;
    int32_t (*SetUSBLMode)(int32_t) = nullptr;
    int32_t (*SetDatumType)(int32_t) = nullptr;
    int32_t (*SetRangeM)(int32_t, int32_t, int32_t) = nullptr;
    int32_t (*SetVOS)(int32_t) = nullptr;
    int32_t (*SetUnitID)(int32_t) = nullptr;
    int32_t (*SetPingRate)(float) = nullptr;
    int32_t (*SetSendDiagnosticData)(int32_t) = nullptr;
    int32_t (*SetUseExternalAttitude)(int32_t, int32_t) = nullptr;
    int32_t (*InputExternalAttitude)(double, double, double) = nullptr;
    int32_t (*SendMessageToNode)(const uint8_t*, int32_t, int32_t) = nullptr;

    // Empty when every name resolved, else what went wrong.
    std::string load(const char* path)
    {
        // RTLD_NOW binds the library's undefined functions here, so a missing one fails the load
        // instead of a later call; RTLD_LOCAL keeps its symbols out of the lookup of libraries
        // loaded afterwards.
        void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return ::dlerror();
        std::string missing;
        // Casts to the member's own pointer type. dlsym cannot check a signature, so the
        // declarations above must match the exports. Failures collect into one text such as
        // "missing SetVOS, SetUnitID".
        auto resolve = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
            if (!function)
                missing += std::string(missing.empty() ? "missing " : ", ") + name;
        };
        resolve(SetCallback, "SetCallback");
        resolve(SetUSBLMode, "SetUSBLMode");
        resolve(SetDatumType, "SetDatumType");
        resolve(SetRangeM, "SetRangeM");
        resolve(SetVOS, "SetVOS");
        resolve(SetUnitID, "SetUnitID");
        resolve(SetPingRate, "SetPingRate");
        resolve(SetSendDiagnosticData, "SetSendDiagnosticData");
        resolve(SetUseExternalAttitude, "SetUseExternalAttitude");
        resolve(InputExternalAttitude, "InputExternalAttitude");
        resolve(SendMessageToNode, "SendMessageToNode");
        return missing;
    }
};

} // namespace navhost
