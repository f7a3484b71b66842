#include "devicesettings/VellmoraModel.h"

#include "devicesettings/LittleEndian.h"

#include <QMatrix4x4>
#include <QMetaType>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace devset {
namespace {

std::atomic<unsigned> constructedModels{0};

// The file name without its folder and without everything from its first ".".
std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

constexpr std::uint32_t kHeaderBytes = 20;

} // namespace

VellmoraModel::VellmoraModel() : name("MODEL" + std::to_string(constructedModels.fetch_add(1)))
{
    // Models travel between the vehicle's objects as pointers in variants and
    // queued signals under this name. No stream operators: a pointer read back
    // from a stream would be an address taken from outside bytes.
    static const int pointerType = qRegisterMetaType<VellmoraModel*>("tVellmoraModel*");
    (void)pointerType;
}

double unitInterval(double part)
{
    return part >= 0.0 && part <= 1.0 ? part : (part > 1.0 ? 1.0 : 0.0);
}

bool modelArraysValid(const std::vector<std::uint32_t>& indices, const std::vector<float>& vertices)
{
    if (vertices.size() % VellmoraModel::kElementsPerVertex != 0)
        return false;
    const std::size_t vertexCount = vertices.size() / VellmoraModel::kElementsPerVertex;
    for (std::uint32_t index : indices)
        if (index >= vertexCount)
            return false;
    return true;
}

bool VellmoraModel::loadFile(const std::string& path)
{
    // Only plain files: a project naming a pipe or a device must not block the load.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < std::streamoff(kHeaderBytes) || std::uint64_t(size) > kMaxModelFileBytes)
        return false;

    std::uint32_t header[5] = {};
    if (!readWords(in, header, 5) || header[0] != 0)
        return false;
    const std::uint64_t indexCount = header[1];
    const std::uint64_t vertexValueCount = header[3];
    // The arrays follow the header; both counts must fit in the bytes present.
    if (kHeaderBytes + 4 * (indexCount + vertexValueCount) > std::uint64_t(size))
        return false;

    std::vector<std::uint32_t> newIndices(indexCount);
    std::vector<float> newVertices(vertexValueCount);
    if (!readWords(in, newIndices.data(), newIndices.size()) || !readFloats(in, newVertices.data(), newVertices.size()))
        return false;
    if (!modelArraysValid(newIndices, newVertices))
        return false;

    file = path;
    name = baseName(path);
    indices = std::move(newIndices);
    vertices = std::move(newVertices);
    return true;
}

bool VellmoraModel::saveFile(const std::string& path) const
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error)
            return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const auto indexCount = static_cast<std::uint32_t>(indices.size());
    const auto valueCount = static_cast<std::uint32_t>(vertices.size());
    const std::uint32_t header[5] = {0, indexCount, kHeaderBytes, valueCount, kHeaderBytes + 4 * indexCount};
    writeWords(out, header, 5);
    writeWords(out, indices.data(), indices.size());
    writeFloats(out, vertices.data(), vertices.size());
    out.close();
    return !out.fail();
}

void VellmoraModel::getTransform(QMatrix4x4& matrix) const
{
    matrix.setToIdentity();
    matrix.translate(offset);
    matrix.rotate(-rotation.y(), 0.0f, 1.0f, 0.0f);
    matrix.rotate(-rotation.x(), 1.0f, 0.0f, 0.0f);
    matrix.rotate(rotation.z(), 0.0f, 0.0f, 1.0f);
    matrix.scale(scale);
}

} // namespace devset
