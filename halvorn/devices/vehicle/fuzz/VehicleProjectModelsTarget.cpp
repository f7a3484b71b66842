// Fuzz target: any bytes as a project's model block handed to a vehicle.
// Whatever the block holds (parent cycles, names such as "../x", huge
// counts), the vehicle's list has no parent cycle afterwards and every model
// file it wrote lies in its models folder.

#include "framework/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"

#include "application/threading/DiskWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <sstream>

// The block's files are written on the disk worker, whose follow-ups come back through this thread's events.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static int argc = 1;
    static char name[] = "vehicle_project_models";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir sandbox;
    if (!sandbox.isValid())
        std::abort();
    const QString folder = sandbox.filePath(QStringLiteral("Models"));
    QDir(folder).removeRecursively();

    gui::VehicleSurroundings surroundings;
    surroundings.modelsFolder = [folder] { return folder; };
    static const gui::DeviceCatalogue catalogue;
    gui::DeviceVehicle vehicle(catalogue.findType(gui::DeviceVehicle::kTypeVehicle), surroundings);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    vehicle.loadBinary(in);
    app::diskwork::finish();

    const std::vector<devset::VellmoraModelPtr>& models = vehicle.models();
    const auto count = static_cast<std::int64_t>(models.size());
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t at = models[static_cast<std::size_t>(i)]->parent;
        for (std::int64_t steps = 0; at >= 0; ++steps) {
            if (at >= count || steps > count)
                std::abort();
            at = models[static_cast<std::size_t>(at)]->parent;
        }
        const std::string& file = models[static_cast<std::size_t>(i)]->file;
        if (!file.empty() && QFileInfo(QString::fromStdString(file)).absolutePath() != QDir(folder).absolutePath())
            std::abort();
    }
    QDirIterator it(sandbox.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFileInfo(it.next()).absolutePath() != QDir(folder).absolutePath())
            std::abort();
    return 0;
}
