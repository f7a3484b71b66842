#pragma once
// The values a relayed run reports, and the orientation record handed to the
// host with every live data packet.

// Steps of a relayed run; 3 and 8 are not used.
enum XSENS_STATES {
    XSENS_IDLE = 0,
    XSENS_START_REQUESTED = 1,
    XSENS_SCANNING = 2,
    XSENS_LOG_STARTING = 4,
    XSENS_LOGGING = 5,
    XSENS_STOP_REQUESTED = 6,
    XSENS_STOPPED = 7,
    XSENS_PROCESSING = 9,
    XSENS_PROCESSING_FAILED = 10,
    XSENS_WRITING = 11,
    XSENS_WRITE_DONE = 12,
};

// Reported with a state; any value but XSENS_OK ends the run.
enum XSENS_ERROR {
    XSENS_OK = 0,
    XSENS_ERR_NO_DEVICE = 1,
    XSENS_ERR_LOGGING = 2,
    XSENS_ERR_PROCESSING = 3,
    XSENS_ERR_WRITE = 4,
};

// Valid only during the onOrientationData call. Angles in degrees, as the
// kit returns them in the packet's own coordinate system; the same three
// angles in two orders.
struct XsensOrientationRecord {
    double pitchRollYaw[3];
    double rollPitchYaw[3];
    double quaternion[4];          // in the kit's order, scalar first
    double magneticField[3];       // calibrated field; zeros when the packet has none
};
static_assert(sizeof(XsensOrientationRecord) == 104, "the host reads 13 doubles");
static_assert(alignof(XsensOrientationRecord) == alignof(double), "no padding between the doubles");
