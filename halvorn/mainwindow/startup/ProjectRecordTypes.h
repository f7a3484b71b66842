#pragma once
// Registers the records of other parts of the program that every project
// holds (the image filter chain's settings, target tracking's) with the
// project, each at the place its node has in the project file. Runs before a
// project is made; a second call changes nothing.

namespace app {

void registerProjectRecordTypes();

} // namespace app
