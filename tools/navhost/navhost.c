/* navhost: a small host for libZephalNavInterface.so. It loads the library,
 * starts a hub program (such as navrawsim) with its standard input and
 * output as the hub link, relays the hub's '@'-framed packets into the
 * library and the library's packets back to the hub, and prints each fix.
 *   navhost LIBRARY HUB-PROGRAM [--fixes N] [--expect EAST,NORTH,DEPTH] [hub arguments...]
 * With --expect it exits 1 unless every fix lies within 0.5 m + 1 % of
 * the range of the expected position. Written from the library's function
 * signatures and record layouts only. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <math.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

typedef void (*Callback)(const uint8_t* data, int32_t length, int32_t kind);

/* Write end of the pipe to the hub's standard input, or -1 while there is no link; onDelivery()
   drops outgoing packets then. */
static int toHub = -1;
static int fixes = 0, wanted = 3, bad = 0, checking = 0;
static double expectEast, expectNorth, expectDepth;

/* Copies instead of casting the pointer, because the record's doubles start at offsets such as 4
   and 12, which need not be aligned for a double. The bytes are taken in the host's own order. */
static double readDouble(const uint8_t* p)
{
    double v;
    memcpy(&v, p, sizeof v);
    return v;
}

/* The library's way out: kind 5 holds bytes for the hub, and kind 0 with exactly 58 bytes is a
   position fix. Any other combination is ignored. */
static void onDelivery(const uint8_t* data, int32_t length, int32_t kind)
{
    if (kind == 5 && toHub >= 0) {
        int32_t done = 0;
        /* A pipe may take only part of a packet, so the rest is offered again. SIGPIPE is ignored
           in main(), so a hub that has gone shows up here as a failed write instead of ending the
           process. */
        while (done < length) {
            ssize_t n = write(toHub, data + done, (size_t)(length - done));
            if (n <= 0)
                return;
            done += (int32_t)n;
        }
    } else if (kind == 0 && length == 58) {
        int32_t unit;
        memcpy(&unit, data, 4);
        const double x = readDouble(data + 4), y = readDouble(data + 12), z = readDouble(data + 20);
        const double lon = readDouble(data + 28), lat = readDouble(data + 36);
        printf("fix unit=%d x=%.3f y=%.3f z=%.3f lat=%.6f lon=%.6f geographic=%d status=%d reply=0x%02X\n", unit, x, y,
               z, lat, lon, data[52], data[53], data[55]);
        fflush(stdout);
        ++fixes;
        if (checking) {
            const double range = sqrt(expectEast * expectEast + expectNorth * expectNorth + expectDepth * expectDepth);
            const double tolerance = 0.5 + 0.01 * range;
            /* z is compared with its sign turned, since it is negative below the surface: an
               expected depth of 12 matches z = -12. With --expect 30,40,0 the range is 50 and each
               axis may be off by 1.0. A fix counts once in bad, however many axes miss. */
            if (fabs(x - expectEast) > tolerance || fabs(y - expectNorth) > tolerance || fabs(z + expectDepth) > tolerance)
                ++bad;
        }
    } else if (kind == 1 && length == 24) {
        /* attitude: heading, pitch, roll */
    }
}

/* Takes upper-case digits only; a lower-case one gives -1 and makes main() reject the frame
   header. */
static int hexValue(uint8_t c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: navhost LIBRARY HUB-PROGRAM [--fixes N] [--expect E,N,D] [hub arguments...]\n");
        return 2;
    }
    char* hubArgs[32];
    int hubArgc = 0;
    hubArgs[hubArgc++] = argv[2];
    /* Picks out the host's own options and leaves the others, in order, for the hub. An option
       given last without its value is passed on too. At most 30 entries are kept, program name
       included, which leaves room for the closing NULL that execv() needs. */
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--fixes") == 0 && i + 1 < argc) {
            wanted = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--expect") == 0 && i + 1 < argc) {
            if (sscanf(argv[++i], "%lf,%lf,%lf", &expectEast, &expectNorth, &expectDepth) == 3)
                checking = 1;
        } else if (hubArgc < 30) {
            hubArgs[hubArgc++] = argv[i];
        }
    }
    hubArgs[hubArgc] = NULL;

    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    int32_t (*SetCallback)(Callback) = (int32_t(*)(Callback))dlsym(lib, "SetCallback");
    int32_t (*SetRangeM)(int32_t, int32_t, int32_t) = (int32_t(*)(int32_t, int32_t, int32_t))dlsym(lib, "SetRangeM");
    int32_t (*SetVOS)(int32_t) = (int32_t(*)(int32_t))dlsym(lib, "SetVOS");
    int32_t (*SetUnitID)(int32_t) = (int32_t(*)(int32_t))dlsym(lib, "SetUnitID");
    int32_t (*SetPingRate)(float) = (int32_t(*)(float))dlsym(lib, "SetPingRate");
    int32_t (*SendMessageToNode)(const uint8_t*, int32_t, int32_t) =
        (int32_t(*)(const uint8_t*, int32_t, int32_t))dlsym(lib, "SendMessageToNode");
    int32_t (*Terminate)(void) = (int32_t(*)(void))dlsym(lib, "Terminate");
    if (!SetCallback || !SetRangeM || !SetVOS || !SetUnitID || !SetPingRate || !SendMessageToNode || !Terminate) {
        fprintf(stderr, "library lacks an export\n");
        return 1;
    }

    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0)
        return 1;
    const pid_t hub = fork();
    if (hub < 0)
        return 1;
    if (hub == 0) {
        dup2(down[0], STDIN_FILENO);
        dup2(up[1], STDOUT_FILENO);
        close(down[1]);
        close(up[0]);
        execv(hubArgs[0], hubArgs);
        /* Reached only when execv() fails. _exit() skips the stdio buffers copied from the parent;
           the parent then reads end of file and stops for lack of fixes. */
        _exit(127);
    }
    /* The parent gives up the child's ends. While it held up[1] open, read() would never report
       end of file after the hub exits. */
    close(down[0]);
    close(up[1]);
    /* Set before SetCallback(), so that packets the library delivers from then on have somewhere
       to go. */
    toHub = down[1];
    signal(SIGPIPE, SIG_IGN);

    SetCallback(onDelivery);
    SetRangeM(0, 100, 100);
    SetVOS(1475);
    SetUnitID(1);
    SetPingRate(0.5f);

    static uint8_t buffer[1 << 20];
    size_t filled = 0;
    const time_t deadline = time(NULL) + 30;
    while (fixes < wanted && time(NULL) < deadline) {
        /* The half-second limit brings the loop back to its deadline check even when the hub stays
           silent. */
        struct pollfd in = {up[0], POLLIN, 0};
        if (poll(&in, 1, 500) <= 0)
            continue;
        const ssize_t n = read(up[0], buffer + filled, sizeof buffer - filled);
        if (n <= 0)
            break;
        filled += (size_t)n;
        /* Frames: '@', four hex digits L, L bytes, line feed. */
        size_t start = 0;
        /* Five bytes are enough to read a header. Bytes before an '@', or an '@' without four
           valid digits, are skipped one at a time until a header fits. */
        while (filled - start >= 5) {
            if (buffer[start] != '@') {
                ++start;
                continue;
            }
            int length = 0, ok = 1;
            for (int k = 1; k <= 4; ++k) {
                const int v = hexValue(buffer[start + k]);
                ok = ok && v >= 0;
                length = length * 16 + (v < 0 ? 0 : v);
            }
            if (!ok) {
                ++start;
                continue;
            }
            /* A whole frame is 1 + 4 + L + 1 bytes: '@001A' announces 26 bytes and takes 32 in
               all. An incomplete one stays in the buffer for the next read. */
            if (filled - start < (size_t)length + 6)
                break;
            SendMessageToNode(buffer + start + 5, length, 0);
            start += (size_t)length + 6;
        }
        /* Moves the unfinished tail to the front, where the next read appends to it. */
        memmove(buffer, buffer + start, filled - start);
        filled -= start;
        if (filled == sizeof buffer)
            filled = 0;
    }
    /* The hub link is still open here, so a packet delivered during Terminate() can be written.
       Only then is the pipe closed, and the hub is stopped and reaped. */
    Terminate();
    close(toHub);
    toHub = -1;
    kill(hub, SIGTERM);
    waitpid(hub, NULL, 0);
    printf("fixes: %d\n", fixes);
    if (fixes < wanted)
        return 1;
    return bad == 0 ? 0 : 1;
}
