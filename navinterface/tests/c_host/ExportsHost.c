/* A host written only from the library's function signatures: it loads
 * libZephalNavInterface.so by path, resolves all 26 functions and calls each,
 * checking the results a host relies on. Exit status 0 when all hold. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Written by hand, as are the signatures below, with no library header included. The compiler
   can't compare them with the library, so any change to an exported signature has to be repeated
   here. */
typedef void (*Callback)(const uint8_t* data, int32_t length, int32_t kind);

static int failures = 0;
/* Deliveries counted by kind. The counts are plain integers read right after a call, so the checks
   rely on the callback having run before that call returns. */
static int kinds[8];
static uint8_t lastPacketType = 0, lastPacketDestination = 0;

/* Counts each delivery and, for kind 5, keeps two bytes of the packet. Only the latest packet is
   remembered, so after several deliveries the checks see the last one. */
static void onDelivery(const uint8_t* data, int32_t length, int32_t kind)
{
    if (kind >= 0 && kind < 8)
        ++kinds[kind];
    /* Byte 10 is the highest one read, so a packet needs at least 11 bytes. */
    if (kind == 5 && length >= 11) {
        lastPacketDestination = data[8];
        lastPacketType = data[10];
    }
}

/* Records a failure and carries on, so one run reports everything that doesn't hold. The do-while
   makes the macro a single statement. */
#define CHECK(cond)                                                        \
    do {                                                                   \
        if (!(cond)) {                                                     \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                    \
        }                                                                  \
    } while (0)

/* Declares a local function pointer named like the export, so the calls below read as direct
   calls. It is not wrapped in a block, because the pointer must stay in scope for the rest of
   main. It needs lib to be open already and leaves main with 1 when a symbol is missing. */
#define RESOLVE(ret, name, args)                                           \
    ret(*name) args = (ret(*) args)dlsym(lib, #name);                      \
    if (!name) {                                                           \
        fprintf(stderr, "missing export %s\n", #name);                     \
        return 1;                                                          \
    }

int main(int argc, char** argv)
{
    /* A missing argument gives 2, apart from the 1 used for load errors and failed checks. */
    if (argc < 2)
        return 2;
    /* RTLD_NOW resolves undefined functions at once, so a missing dependency shows up here and not
       in the middle of a call. */
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    RESOLVE(int32_t, SetCallback, (Callback))
    RESOLVE(int32_t, SetUSBLMode, (int32_t))
    RESOLVE(int32_t, SetGPSPosition, (double, double, double))
    RESOLVE(int32_t, SetDatumType, (int32_t))
    RESOLVE(int32_t, SetFixedDatum, (double, double, double))
    RESOLVE(int32_t, SetPingRate, (float))
    RESOLVE(int32_t, SetUnitID, (int32_t))
    RESOLVE(int32_t, SetMultiUnitID, (const uint8_t*, int32_t))
    RESOLVE(int32_t, ManualPingUnitID, (int32_t))
    RESOLVE(int32_t, SetRangeM, (int32_t, int32_t, int32_t))
    RESOLVE(int32_t, SetVOS, (int32_t))
    RESOLVE(int32_t, SetFilter, (int32_t))
    RESOLVE(int32_t, SetDatumOffsets, (int32_t, int32_t, int32_t, int32_t))
    RESOLVE(int32_t, SetAttitudeInterrogateRate, (int32_t))
    RESOLVE(int32_t, SendMessageToNode, (const uint8_t*, int32_t, int32_t))
    RESOLVE(int32_t, SetUSBLSimulator, (int32_t, int32_t))
    RESOLVE(void, GetAttSensorVersion, (char*, int32_t))
    RESOLVE(void, GetHubBinaryVersion, (char*, int32_t))
    RESOLVE(void, GetHubFpgaVersion, (char*, int32_t))
    RESOLVE(void, GetHubDaughterFpgaVersion, (char*, int32_t))
    RESOLVE(int32_t, SetUseExternalAttitude, (int32_t, int32_t))
    RESOLVE(int32_t, InputExternalAttitude, (double, double, double))
    RESOLVE(int32_t, SetSendDiagnosticData, (int32_t))
    RESOLVE(int32_t, SetMotionLowPassFilter, (int32_t))
    RESOLVE(int32_t, Terminate, (void))
    RESOLVE(int32_t, ResetZephalNav100, (void))

    CHECK(SetCallback(NULL) == 0);
    /* Set before all other calls, because the delivery counts further down depend on it. */
    CHECK(SetCallback(onDelivery) == 1);
    CHECK(SetUSBLMode(2) == 0);
    CHECK(SetUSBLMode(0) == 1);
    CHECK(SetDatumType(1) == 1);
    /* The same position is accepted under datum type 1 and refused under type 0 two lines later,
       so these four calls must keep their order. */
    CHECK(SetGPSPosition(50.0, -1.0, 10.0) == 1);
    CHECK(SetDatumType(0) == 1);
    CHECK(SetGPSPosition(50.0, -1.0, 10.0) == 0);
    /* Latitude ends at 90 degrees. */
    CHECK(SetFixedDatum(91.0, 0.0, 0.0) == 0);
    CHECK(SetFixedDatum(50.5, -1.5, 0.0) == 1);
    /* Both 0.3 and 10.5 are refused, yet 0 is accepted near the end: zero is a special case
       outside the normal range. */
    CHECK(SetPingRate(0.3f) == 0);
    CHECK(SetPingRate(10.5f) == 0);
    CHECK(SetRangeM(5, 2000, 100) == 0);
    CHECK(SetRangeM(0, 100, 100) == 1);
    CHECK(SetVOS(1300) == 0);
    CHECK(SetVOS(1475) == 1);
    CHECK(SetFilter(0) == 1);
    CHECK(SetDatumOffsets(150, 250, 0, 0) == 1);
    CHECK(SetDatumOffsets(100, 6000, 0, 0) == 0);
    CHECK(SetAttitudeInterrogateRate(2) == 0);
    CHECK(SetAttitudeInterrogateRate(1) == 1);
    CHECK(SetUseExternalAttitude(1, 0) == 1);
    CHECK(SetMotionLowPassFilter(1) == 1);
    CHECK(SetSendDiagnosticData(0) == 1);
    /* 256 is one more than a byte can hold. */
    CHECK(SetUnitID(256) == 0);
    CHECK(SetUnitID(3) == 1);
    {
        const uint8_t ids[3] = {3, 7, 20};
        /* An empty list is refused even though the pointer is valid. */
        CHECK(SetMultiUnitID(ids, 0) == 0);
        CHECK(SetMultiUnitID(ids, 3) == 1);
    }
    {
        char text[8];
        /* Filled without a terminator, so strcmp can only match "0" if the library wrote both the
           digit and the closing zero byte. */
        memset(text, 'x', sizeof text);
        GetAttSensorVersion(text, sizeof text);
        CHECK(strcmp(text, "0") == 0);
        GetHubBinaryVersion(text, sizeof text);
        CHECK(strcmp(text, "0") == 0);
        GetHubFpgaVersion(text, sizeof text);
        CHECK(strcmp(text, "0") == 0);
        GetHubDaughterFpgaVersion(text, sizeof text);
        CHECK(strcmp(text, "0") == 0);
    }
    /* Cleared first, so the check sees just the one attitude delivery caused by the next call. */
    kinds[1] = 0;
    CHECK(InputExternalAttitude(10.0, 1.0, 2.0) == 1);
    CHECK(kinds[1] == 1);
    {
        const uint8_t shortPacket[3] = {3, 0, 90};
        /* A length of zero is refused; the same packet with its real length of 3 is accepted. */
        CHECK(SendMessageToNode(shortPacket, 0, 0) == 0);
        CHECK(SendMessageToNode(shortPacket, 3, 0) == 1);
        CHECK(SendMessageToNode(shortPacket, 3, 7) == 1);
    }
    CHECK(SetUSBLSimulator(1, 0) == 0);
    /* Switched on before the manual ping, so that the ping can produce its kind 0 delivery without
       any hardware. An interval of 0 was refused just above. */
    CHECK(SetUSBLSimulator(1, 50) == 1);
    kinds[0] = 0;
    /* Unit 4 is neither the single unit chosen earlier nor in the list 3, 7, 20. Unit 3 is in both
       and is accepted. */
    CHECK(ManualPingUnitID(4) == 0);
    CHECK(ManualPingUnitID(3) == 1);
    CHECK(kinds[0] == 1);
    CHECK(SetUSBLSimulator(0, 0) == 1);
    kinds[5] = 0;
    CHECK(ResetZephalNav100() == 1);
    /* The reset delivers two packets of kind 5; the destination and type checked next belong to
       the second. */
    CHECK(kinds[5] == 2);
    CHECK(lastPacketDestination == 90 && lastPacketType == 16);
    CHECK(SetPingRate(0.0f) == 1);
    CHECK(Terminate() == 1);
    /* The same call succeeded earlier, so the refusal comes from Terminate. A second Terminate is
       refused as well, instead of shutting down twice. */
    CHECK(SetUnitID(3) == 0);
    CHECK(Terminate() == 0);
    if (failures == 0)
        printf("all 26 exports called\n");
    return failures == 0 ? 0 : 1;
}
