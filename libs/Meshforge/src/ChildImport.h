#pragma once
// The STEP import run in a child process of the caller. The toolkit's STEP
// translator faults on some damaged files and keeps blocks of every entity
// it gives up on; run in the caller's process, a damaged file could end it
// and every one left memory behind. The child reads and meshes the file and
// sends the messages, the progress and the model back through a pipe; the
// caller relays the messages and the progress to its output as they come,
// and whatever the toolkit kept goes with the child.

#include "ImportOutput.h"
#include "PartMesh.h"

namespace meshforge {

// importStep's results (0, -1, -2) with the model in `lists`. -2 also when
// the child ended without reporting a result (a fault the toolkit did not
// turn into an error) or could not be started; the failure message is then
// written here. Not reentrant: the caller serialises imports.
int importStepInChild(const char* path, double deflection, const ImportOutput& output, Clock::time_point start,
                      ModelLists& lists);

} // namespace meshforge
