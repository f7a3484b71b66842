// The library's exported functions: argument conversion only, the work is
// NavLibrary's.
#include "ZephalNavInterface.h"

#include "core/NavLibrary.h"

using zephalnav::NavLibrary;

#define NAV_API extern "C" __attribute__((visibility("default")))

namespace {
bool flag(int32_t value) { return (value & 0xFF) != 0; }
NavLibrary& lib() { return NavLibrary::instance(); }

// The instance is made when the library is loaded, as the host expects.
__attribute__((constructor)) void loadLibrary() { (void)lib(); }

// A host that unloads the library gets back what the instance holds. When
// the process ends instead, the instance is kept: the host's own static
// destructors may still call an export. The two cases differ in order: at
// exit the library's static objects are destroyed before its unload
// function runs, at dlclose after it.
bool g_staticsDestroyed = false;
struct StaticsSentinel {
    ~StaticsSentinel() { g_staticsDestroyed = true; }
} g_staticsSentinel;

__attribute__((destructor)) void unloadLibrary()
{
    if (!g_staticsDestroyed)
        NavLibrary::release();
}
} // namespace

NAV_API int32_t SetCallback(TNavCallback callback) { return lib().setCallback(callback); }
NAV_API int32_t SetUSBLMode(int32_t mode) { return lib().setUsblMode(mode); }
NAV_API int32_t SetGPSPosition(double latitude, double longitude, double altitude)
{
    return lib().setGpsPosition(latitude, longitude, altitude);
}
NAV_API int32_t SetDatumType(int32_t type) { return lib().setDatumType(type); }
NAV_API int32_t SetFixedDatum(double latitude, double longitude, double altitude)
{
    return lib().setFixedDatum(latitude, longitude, altitude);
}
NAV_API int32_t SetPingRate(float period) { return lib().setPingRate(period); }
NAV_API int32_t SetUnitID(int32_t unit) { return lib().setUnitId(unit); }
NAV_API int32_t SetMultiUnitID(const uint8_t* ids, int32_t count) { return lib().setMultiUnitId(ids, count); }
NAV_API int32_t ManualPingUnitID(int32_t unit) { return lib().manualPingUnitId(unit); }
NAV_API int32_t SetRangeM(int32_t minimumRange, int32_t maximumRange, int32_t maximumDepth)
{
    return lib().setRangeM(minimumRange, maximumRange, maximumDepth);
}
NAV_API int32_t SetVOS(int32_t velocity) { return lib().setVos(velocity); }
NAV_API int32_t SetFilter(int32_t mode) { return lib().setFilter(mode); }
NAV_API int32_t SetDatumOffsets(int32_t xCm, int32_t yCm, int32_t zCm, int32_t headingTenths)
{
    return lib().setDatumOffsets(xCm, yCm, zCm, headingTenths);
}
NAV_API int32_t SetAttitudeInterrogateRate(int32_t mode) { return lib().setAttitudeInterrogateRate(mode); }
NAV_API int32_t SendMessageToNode(const uint8_t* data, int32_t count, int32_t kind)
{
    return lib().sendMessageToNode(data, count, kind);
}
NAV_API int32_t SetUSBLSimulator(int32_t on, int32_t rangeLimit) { return lib().setUsblSimulator(flag(on), rangeLimit); }
NAV_API void GetAttSensorVersion(char* buffer, int32_t size) { lib().getVersion(0, buffer, size); }
NAV_API void GetHubBinaryVersion(char* buffer, int32_t size) { lib().getVersion(1, buffer, size); }
NAV_API void GetHubFpgaVersion(char* buffer, int32_t size) { lib().getVersion(2, buffer, size); }
NAV_API void GetHubDaughterFpgaVersion(char* buffer, int32_t size) { lib().getVersion(3, buffer, size); }
NAV_API int32_t SetUseExternalAttitude(int32_t external, int32_t headingOnly)
{
    return lib().setUseExternalAttitude(flag(external), flag(headingOnly));
}
NAV_API int32_t InputExternalAttitude(double heading, double pitch, double roll)
{
    return lib().inputExternalAttitude(heading, pitch, roll);
}
NAV_API int32_t SetSendDiagnosticData(int32_t on) { return lib().setSendDiagnosticData(flag(on)); }
NAV_API int32_t SetMotionLowPassFilter(int32_t on) { return lib().setMotionLowPassFilter(flag(on)); }
NAV_API int32_t Terminate(void) { return lib().terminate(); }
NAV_API int32_t ResetZephalNav100(void) { return lib().resetZephalNav100(); }
