// The vehicle's model list from files and projects: bad parents refused,
// embedded models written under plain names inside the models folder only.
#include "devices/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/model/VehicleModelFiles.h"

#include "devicesettings/ModelConfigFormat.h"

#include <boost/property_tree/ptree.hpp>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using namespace gui;
using namespace gui::vehicle;

namespace {

devset::VellmoraModelPtr embedded(const std::string& name, float x = 0.0f)
{
    auto m = std::make_shared<devset::VellmoraModel>();
    m->name = name;
    m->file.clear();
    m->indices = {0, 1, 2};
    m->vertices.assign(3 * devset::VellmoraModel::kElementsPerVertex, x);
    return m;
}

std::vector<devset::VellmoraModelPtr> withParents(std::initializer_list<int> parents)
{
    std::vector<devset::VellmoraModelPtr> models;
    for (int p : parents) {
        models.push_back(embedded("m"));
        models.back()->parent = p;
    }
    return models;
}

std::vector<int> parentsOf(const std::vector<devset::VellmoraModelPtr>& models)
{
    std::vector<int> parents;
    for (const auto& m : models)
        parents.push_back(m->parent);
    return parents;
}

TEST(ModelParents, CyclesAndStrayIndicesMakeRoots)
{
    struct Case {
        std::vector<int> in;
        std::vector<int> out;
    } cases[] = {
        {{-1, 0, 1, 2}, {-1, 0, 1, 2}},      // a chain stays
        {{1, 0}, {-1, 0}},                   // two models naming each other: the first becomes a root
        {{0}, {-1}},                         // its own parent
        {{-1, 7, -5}, {-1, -1, -1}},         // no such model
        {{2, 0, 1, 2}, {-1, 0, 1, 2}},       // a ring of three, and a model hanging from it
    };
    for (Case& c : cases) {
        std::vector<devset::VellmoraModelPtr> models;
        for (int p : c.in) {
            models.push_back(embedded("m"));
            models.back()->parent = p;
        }
        refuseBadParents(models);
        EXPECT_EQ(parentsOf(models), c.out);
    }
    // A long chain is no cycle.
    std::vector<devset::VellmoraModelPtr> chain = withParents({-1});
    for (int i = 1; i < 500; ++i) {
        chain.push_back(embedded("m"));
        chain.back()->parent = i - 1;
    }
    EXPECT_EQ(refuseBadParents(chain), 0);
}

TEST(ModelNames, ReducedToAPlainFileName)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("../x"), QStringLiteral("x")},
        {QStringLiteral("..\\..\\Windows\\evil"), QStringLiteral("evil")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral(".."), QStringLiteral("MODEL")},
        {QStringLiteral(""), QStringLiteral("MODEL")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden")},
        {QStringLiteral("C:frame"), QStringLiteral("Cframe")},
        {QStringLiteral("Frame\nTop"), QStringLiteral("FrameTop")},
        {QStringLiteral("Thruster 2"), QStringLiteral("Thruster 2")},
        {QString(300, QLatin1Char('a')), QString(kMaxFileNameLength, QLatin1Char('a'))},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(plainFileName(name), plain) << name.toStdString();
}

TEST(EmbeddedModels, AreWrittenInsideTheModelsFolderOnly)
{
    QTemporaryDir sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString folder = sandbox.filePath(QStringLiteral("project/Models"));
    std::vector<devset::VellmoraModelPtr> models = {embedded("../../escape"), embedded("Frame", 1.0f),
                                                    embedded("Frame", 2.0f), embedded("Frame", 1.0f)};
    models.push_back(std::make_shared<devset::VellmoraModel>());   // nothing to write
    EXPECT_EQ(writeEmbeddedModels(models, folder), 4);
    EXPECT_EQ(models[0]->file, (folder + QStringLiteral("/escape.vlm")).toStdString());
    EXPECT_EQ(models[1]->file, (folder + QStringLiteral("/Frame.vlm")).toStdString());
    // Another frame gets a name of its own; the same frame again is the file already there.
    EXPECT_NE(models[2]->file, models[1]->file);
    EXPECT_EQ(QFileInfo(QString::fromStdString(models[2]->file)).absolutePath(), folder);
    EXPECT_EQ(models[3]->file, models[1]->file);
    EXPECT_TRUE(models[4]->file.empty());
    // Nothing anywhere else in the sandbox.
    QDirIterator it(sandbox.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        EXPECT_EQ(QFileInfo(it.next()).absolutePath(), folder);
    devset::VellmoraModel back;
    ASSERT_TRUE(back.loadFile(models[2]->file));
    EXPECT_EQ(back.vertices, models[2]->vertices);
}

TEST(EmbeddedModels, AProjectBlockIsAppendedWithItsParentsCheckedAndWrittenOut)
{
    QTemporaryDir sandbox;
    ASSERT_TRUE(sandbox.isValid());
    VehicleSurroundings surroundings;
    const QString folder = sandbox.filePath(QStringLiteral("Models"));
    surroundings.modelsFolder = [folder] { return folder; };
    DeviceVehicle vehicle(DeviceCatalogue().findType(DeviceVehicle::kTypeVehicle), surroundings);
    vehicle.models().push_back(embedded("kept"));
    vehicle.models().back()->file = "/somewhere/kept.vlm";

    std::vector<devset::VellmoraModelPtr> block = {embedded("../a"), embedded("b"), embedded("c")};
    block[0]->parent = 1;
    block[1]->parent = 0;   // a cycle
    block[2]->parent = 1;
    std::stringstream stream;
    ASSERT_TRUE(devset::writeModelConfig(stream, block));
    vehicle.loadBinary(stream);
    ASSERT_EQ(vehicle.models().size(), 4u);
    EXPECT_EQ(parentsOf(vehicle.models()), (std::vector<int>{-1, -1, 1, 2}));
    EXPECT_EQ(vehicle.models()[1]->file, (folder + QStringLiteral("/a.vlm")).toStdString());
    EXPECT_EQ(vehicle.models()[0]->file, "/somewhere/kept.vlm");
}

} // namespace

namespace {

TEST(StoredModelPaths, AreFoundWhereThisInstallationKeepsModels)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString models = root.filePath(QStringLiteral("data/Models"));
    const QString program = root.filePath(QStringLiteral("program"));
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    for (const QString& file : {models + "/hull.vlm", program + "/models/arm.vlm", program + "/parts/tool.vlm",
                                elsewhere + "/light.vlm"})
        ASSERT_TRUE(embedded("x")->saveFile(file.toStdString()));
    const struct {
        QString stored;
        QString found;
    } cases[] = {
        {elsewhere + "/light.vlm", elsewhere + "/light.vlm"},            // where it was stored
        {"/home/someone/Halvorn/Models/hull.vlm", models + "/hull.vlm"},  // another machine's data folder
        {"C:\\Halvorn\\Models\\hull.vlm", models + "/hull.vlm"},          // and its separators
        {"/opt/old-install/models/arm.vlm", program + "/models/arm.vlm"},  // a shipped model moved
        {"parts/tool.vlm", program + "/parts/tool.vlm"},                   // relative to the program
        {"../elsewhere/light.vlm", QString()},   // never above the program, only the plain name elsewhere
        {"/nowhere/missing.vlm", QString()},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveModelFile(c.stored, models, program), c.found) << c.stored.toStdString();
}

TEST(StoredModelPaths, AProjectLoadedElsewhereFindsItsModelsInTheModelsFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString models = root.filePath(QStringLiteral("Models"));
    ASSERT_TRUE(embedded("x", 0.25f)->saveFile((models + "/hull.vlm").toStdString()));
    VehicleSurroundings surroundings;
    surroundings.modelsFolder = [models] { return models; };
    surroundings.programFolder = root.filePath(QStringLiteral("program"));
    DeviceCatalogue catalogue;
    DeviceVehicle saved(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    for (const char* file : {"/other/machine/Models/hull.vlm", "/other/machine/Models/gone.vlm"}) {
        auto m = embedded("hull");
        m->file = file;
        saved.models().push_back(m);
    }
    boost::property_tree::ptree project;
    saved.saveSettings(project);

    DeviceVehicle loaded(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    loaded.loadSettings(project);
    ASSERT_EQ(loaded.models().size(), 1u) << "a model whose file is nowhere is left out";
    EXPECT_EQ(loaded.models()[0]->file, (models + "/hull.vlm").toStdString());
    EXPECT_FLOAT_EQ(loaded.models()[0]->vertices[0], 0.25f);
    boost::property_tree::ptree again;
    loaded.saveSettings(again);
    EXPECT_EQ(again.get<std::string>("device_seabotix_vlbv_settings.seabotix_gui_config.models.model_0.file"),
              (models + "/hull.vlm").toStdString())
        << "the found path is what the project keeps";
}

} // namespace
