#pragma once
// What the log-set writer made of a recording's records, summed over its
// writers and told in one line of the log when the recording closes.

#include "HalvornSerializer/VqfTypes.h"

#include <string>
#include <vector>

namespace console {

void addCounts(VQF::SWriterRecordCounts& to, const VQF::SWriterRecordCounts& from);

// "Log set closed: 812 records written (790 images) to <files>; 35 not
// written: 35 for the full disk". The reasons named are those that count.
std::string recordCountsText(const VQF::SWriterRecordCounts& counts, const std::vector<std::string>& files);

} // namespace console
