/* The exported functions of libZephalNavInterface.so for host programs.
 * Results are 1 (accepted) or 0 (refused). Flag arguments are read from
 * their low byte. Records handed to the callback are little-endian and
 * unpadded and are valid only during the call:
 *   kind 0, 58 bytes: fix record     kind 1, 24 bytes: attitude record
 *   kind 2, 1 byte: unit of a manual ping
 *   kind 3, 13 bytes: diagnostics    kind 5: a packet to send to the hub unchanged */
#ifndef ZEPHALNAV_INTERFACE_H
#define ZEPHALNAV_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*TNavCallback)(const uint8_t* data, int32_t length, int32_t kind);

int32_t SetCallback(TNavCallback callback);
int32_t SetUSBLMode(int32_t mode);
int32_t SetGPSPosition(double latitude, double longitude, double altitude);
int32_t SetDatumType(int32_t type);
int32_t SetFixedDatum(double latitude, double longitude, double altitude);
int32_t SetPingRate(float period);
int32_t SetUnitID(int32_t unit);
int32_t SetMultiUnitID(const uint8_t* ids, int32_t count);
int32_t ManualPingUnitID(int32_t unit);
int32_t SetRangeM(int32_t minimumRange, int32_t maximumRange, int32_t maximumDepth);
int32_t SetVOS(int32_t velocity);
int32_t SetFilter(int32_t mode);
int32_t SetDatumOffsets(int32_t xCm, int32_t yCm, int32_t zCm, int32_t headingTenths);
int32_t SetAttitudeInterrogateRate(int32_t mode);
int32_t SendMessageToNode(const uint8_t* data, int32_t count, int32_t kind);
int32_t SetUSBLSimulator(int32_t on, int32_t rangeLimit);
void GetAttSensorVersion(char* buffer, int32_t size);
void GetHubBinaryVersion(char* buffer, int32_t size);
void GetHubFpgaVersion(char* buffer, int32_t size);
void GetHubDaughterFpgaVersion(char* buffer, int32_t size);
int32_t SetUseExternalAttitude(int32_t external, int32_t headingOnly);
int32_t InputExternalAttitude(double heading, double pitch, double roll);
int32_t SetSendDiagnosticData(int32_t on);
int32_t SetMotionLowPassFilter(int32_t on);
int32_t Terminate(void);
int32_t ResetZephalNav100(void);

#ifdef __cplusplus
}
#endif

#endif
