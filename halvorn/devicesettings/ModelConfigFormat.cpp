#include "devicesettings/ModelConfigFormat.h"

#include "devicesettings/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace devset {
namespace {

// Reads count values in steps, so that a count the stream does not back never
// allocates more than the data present.
template <typename T, typename ReadFn>
bool readArray(std::istream& in, std::uint32_t count, std::vector<T>& array, ReadFn readChunk)
{
    if (count > kMaxModelArrayValues)
        return false;
    constexpr std::uint32_t step = 1u << 16;
    array.clear();
    // When the stream tells how much it holds and the count fits, the array is
    // allocated once; the steps below then only fill it.
    const std::streampos here = in.tellg();
    if (here != std::streampos(-1)) {
        std::streampos end = std::streampos(-1);
        if (in.seekg(0, std::ios::end))
            end = in.tellg();
        in.clear();
        in.seekg(here);
        if (end != std::streampos(-1) && end >= here && std::uint64_t(count) * sizeof(T) <= std::uint64_t(end - here))
            array.reserve(count);
    }
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t chunk = std::min(step, count - done);
        array.resize(done + chunk);
        if (!readChunk(in, array.data() + done, chunk))
            return false;
        done += chunk;
    }
    return true;
}

bool readArrays(std::istream& in, std::uint32_t indexCount, std::uint32_t valueCount, VellmoraModel& model)
{
    return readArray(in, indexCount, model.indices, readWords) && readArray(in, valueCount, model.vertices, readFloats)
        && modelArraysValid(model.indices, model.vertices);
}


} // namespace

bool writeModelConfig(std::ostream& out, const std::vector<VellmoraModelPtr>& models)
{
    // The count is a signed 16-bit word on the wire.
    const std::size_t count = std::min<std::size_t>(models.size(), 0x7FFF);
    writeHalfWord(out, kModelConfigVersion);
    writeHalfWord(out, static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const VellmoraModel& model = *models[i];
        char name[kModelConfigNameBytes] = {};
        std::memcpy(name, model.name.data(), std::min(model.name.size(), kModelConfigNameKept));
        out.write(name, sizeof name);
        const std::uint32_t flags[2] = {model.visible ? 1u : 0u, static_cast<std::uint32_t>(model.parent)};
        writeWords(out, flags, 2);
        const float values[11] = {float(model.colour.redF()), float(model.colour.greenF()), float(model.colour.blueF()),
                                  float(model.colour.alphaF()), model.offset.x(), model.offset.y(), model.offset.z(),
                                  model.rotation.x(), model.rotation.y(), model.rotation.z(), model.scale};
        writeFloats(out, values, 11);
        const std::uint32_t counts[2] = {static_cast<std::uint32_t>(model.indices.size()),
                                         static_cast<std::uint32_t>(model.vertices.size())};
        writeWords(out, counts, 2);
        writeWords(out, model.indices.data(), model.indices.size());
        writeFloats(out, model.vertices.data(), model.vertices.size());
    }
    out.flush();
    return out.good() && count == models.size();
}

bool readModelConfig(std::istream& in, std::vector<VellmoraModelPtr>& models)
{
    std::uint16_t version = 0;
    std::uint16_t count = 0;
    if (!readHalfWord(in, version) || !readHalfWord(in, count) || version > kModelConfigNewestRead)
        return false;

    std::vector<VellmoraModelPtr> read;
    if (version == 0) {
        // The single-model layout: counts with a skipped word after each, then the arrays.
        std::uint32_t header[4];
        auto model = std::make_shared<VellmoraModel>();
        if (!readWords(in, header, 4) || !readArrays(in, header[0], header[2], *model))
            return false;
        read.push_back(model);
    }
    else {
        // A count below 1 (the word is signed) is a list of no models.
        const int records = static_cast<std::int16_t>(count);
        for (int i = 0; i < records; ++i) {
            auto model = std::make_shared<VellmoraModel>();
            char name[kModelConfigNameBytes];
            if (!in.read(name, sizeof name))
                return false;
            model->name.assign(name, strnlen(name, sizeof name));
            if (version >= 2) {
                std::uint32_t visible;
                if (!readWords(in, &visible, 1))
                    return false;
                model->visible = visible != 0;
            }
            if (version >= 3) {
                std::uint32_t parent;
                float colour[4];
                if (!readWords(in, &parent, 1) || !readFloats(in, colour, 4))
                    return false;
                model->parent = static_cast<std::int32_t>(parent);
                model->colour.setRgbF(unitInterval(colour[0]), unitInterval(colour[1]), unitInterval(colour[2]),
                                      unitInterval(colour[3]));
            }
            float placement[7];
            std::uint32_t counts[2];
            if (!readFloats(in, placement, 7) || !readWords(in, counts, 2) || !readArrays(in, counts[0], counts[1], *model))
                return false;
            model->offset = QVector3D(placement[0], placement[1], placement[2]);
            model->rotation = QVector3D(placement[3], placement[4], placement[5]);
            model->scale = placement[6];
            read.push_back(model);
        }
    }
    models.insert(models.end(), read.begin(), read.end());
    return true;
}

} // namespace devset
