#pragma once
// A host handler for fuzz targets: it reads every byte that each record the
// library hands over claims to hold, by the record's type and length, so
// that a record shorter than its claim trips AddressSanitizer.

#include <cstdint>

namespace lmr::fuzz {

void readWholeRecord(int32_t type, int32_t length, void* data);

} // namespace lmr::fuzz
