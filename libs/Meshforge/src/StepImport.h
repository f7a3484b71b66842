#pragma once
// Reading a STEP file into a CAF document and meshing every free shape into
// one model, part by part.

#include "ImportOutput.h"
#include "PartMesh.h"

namespace meshforge {

// 0 with the model in `lists`; -1 when the file cannot be read as STEP, -2
// when the transfer or the meshing failed (the message is written). The
// caller has checked the arguments. Not reentrant: the CAF application and
// the reader's parameters are process-wide.
int importStep(const char* path, double deflection, PartWelder welder, const ImportOutput& output,
               Clock::time_point start, ModelLists& lists);

} // namespace meshforge
