#pragma once
// The entry point the imaging-sonar model resolves by name. pImg1 and pImg2 are
// width x height doubles, row after row; on success (result 0) pOut holds the
// second image moved onto the first. pOut may be the same buffer as pImg2.
// upscaleFactor: the shift is found to 1 / upscaleFactor of a pixel (values
// below 1 count as 1). regError: the largest registration error accepted, 0
// (identical after the shift) to 1 (unrelated); a worse match fails and
// leaves pOut untouched.

#define DFTREGISTRATION_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum DftRegistrationResult {
    DFTREGISTRATION_OK = 0,
    DFTREGISTRATION_BAD_ARGUMENTS = 1,
    DFTREGISTRATION_POOR_MATCH = 2
};

DFTREGISTRATION_EXPORT int dftregistration(double* pOut, double* pImg1, double* pImg2, int width, int height,
                                           double upscaleFactor, double regError);

typedef int (*DftRegistrationEntry)(double*, double*, double*, int, int, double, double);

#ifdef __cplusplus
}
#endif
