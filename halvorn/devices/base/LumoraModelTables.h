#pragma once
// What the imaging-sonar models can do, by device type id.

namespace gui {

// Maximum range in metres; `highFrequency` when the sonar is set to its high
// frequency (pass false for the limit whatever the frequency). 0 for types
// that are no imaging-sonar head, the group of heads included.
double lumoraMaxRange(int typeId, bool highFrequency);

} // namespace gui
