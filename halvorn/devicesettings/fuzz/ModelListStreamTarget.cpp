// Fuzz target: any bytes read as a model-list stream (vehicle settings,
// ".VehCfg" files). A list is appended whole or not at all; what was read
// is sound and survives being written and read again.

#include "devicesettings/ModelConfigFormat.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

bool sameArrays(const devset::VellmoraModel& a, const devset::VellmoraModel& b)
{
    return a.indices == b.indices && a.vertices.size() == b.vertices.size()
        && (a.vertices.empty() || std::memcmp(a.vertices.data(), b.vertices.data(), 4 * a.vertices.size()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    auto first = std::make_shared<devset::VellmoraModel>();
    std::vector<devset::VellmoraModelPtr> models{first};
    if (!devset::readModelConfig(in, models)) {
        if (models.size() != 1 || models[0] != first)
            std::abort();
        return 0;
    }
    if (models.empty() || models[0] != first)
        std::abort();
    const std::vector<devset::VellmoraModelPtr> read(models.begin() + 1, models.end());
    for (const auto& model : read)
        if (!devset::modelArraysValid(model->indices, model->vertices) || model->name.size() > devset::kModelConfigNameBytes)
            std::abort();

    std::stringstream again;
    if (!devset::writeModelConfig(again, read))
        return 0;   // more models than the format holds
    std::vector<devset::VellmoraModelPtr> back;
    if (!devset::readModelConfig(again, back) || back.size() != read.size())
        std::abort();
    for (size_t i = 0; i < read.size(); ++i)
        if (!sameArrays(*read[i], *back[i]) || back[i]->name != read[i]->name.substr(0, devset::kModelConfigNameKept)
            || back[i]->visible != read[i]->visible || back[i]->parent != read[i]->parent)
            std::abort();
    return 0;
}
