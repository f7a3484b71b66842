#pragma once
// The binary model-configuration format in which a vehicle's model list is
// exported, and in which older projects kept it: a 16-bit version and model
// count, then each model's name, flags, colour, placement and arrays.

#include "devicesettings/VellmoraModel.h"

#include <iosfwd>
#include <vector>

namespace devset {

constexpr std::uint16_t kModelConfigVersion = 3;
// Version 4 is the word that vehicle settings write now that they keep their
// models in files: the layout of version 3, in practice with no models.
constexpr std::uint16_t kModelConfigNewestRead = 4;
constexpr std::size_t kModelConfigNameBytes = 64;
constexpr std::size_t kModelConfigNameKept = 62;
// The most array values one model of a configuration may announce.
constexpr std::uint32_t kMaxModelArrayValues = 64u * 1024 * 1024;

// Writes the version, at most 65535 models and their data; false when the
// stream failed or the list was longer than the format holds.
bool writeModelConfig(std::ostream& out, const std::vector<VellmoraModelPtr>& models);

// Appends the models read to the list. The models are appended only when the
// whole configuration was read, its version is known and every model's arrays
// are sound; otherwise the list is unchanged and the result is false.
bool readModelConfig(std::istream& in, std::vector<VellmoraModelPtr>& models);

} // namespace devset
