// The vehicle's model list from files and projects: bad parents refused,
// embedded models written under plain names inside the models folder only,
// and the model files read and written on the disk worker, never the GUI thread.
#include "framework/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/model/VehicleModelFiles.h"

#include "application/threading/DiskWork.h"
#include "devicesettings/ModelConfigFormat.h"

#include <boost/property_tree/ptree.hpp>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <sstream>

using namespace gui;
using namespace gui::vehicle;

namespace {

// Gives one triangle whose vertex floats all equal x, so two models with the same x have the same
// content and a different x makes them differ. The empty file marks the model as one that still
// has to be written to disk.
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
    // Each case gives the parent of every model by index, with -1 for a root. In the last one, 0
    // names 2, 2 names 1 and 1 names 0; cutting model 0 alone opens the ring, so 1 and 2 keep
    // their parents and model 3, outside the ring, still hangs from 2.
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
    // Every model hangs from the one before it, so the last one is 499 steps from the root. A
    // check that took a long walk for a ring would fail here.
    for (int i = 1; i < 500; ++i) {
        chain.push_back(embedded("m"));
        chain.back()->parent = i - 1;
    }
    // The result is 0 when no parent had to be refused.
    EXPECT_EQ(refuseBadParents(chain), 0);
}

TEST(ModelNames, ReducedToAPlainFileName)
{
    // Both kinds of separator count on every platform, since a project may come from another
    // system. A name with nothing usable left becomes MODEL, and a colon goes because Windows
    // reads C:frame as a path on a drive. Spaces inside a name stay, and 300 letters are cut to
    // kMaxFileNameLength.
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
    // The folder lies two levels down on purpose: from there ../../escape would land in the
    // sandbox itself, where the search at the end of the test would find it. Nothing creates the
    // folder beforehand, so the writing has to.
    const QString folder = sandbox.filePath(QStringLiteral("project/Models"));
    // The three models named Frame hold 1, 2 and 1 in their vertices, so the second clashes with
    // the first by name only, while the third is the same model again.
    std::vector<devset::VellmoraModelPtr> models = {embedded("../../escape"), embedded("Frame", 1.0f),
                                                    embedded("Frame", 2.0f), embedded("Frame", 1.0f)};
    models.push_back(std::make_shared<devset::VellmoraModel>());   // nothing to write
    // The count is of models that have a file afterwards, not of files created: the repeated Frame
    // counts although it shares a file, and the model without geometry does not.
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
    // Reading the second Frame back shows that its file holds its own vertices of 2, not those of
    // the first Frame.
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
    // The lambda holds its own copy of the path, so it doesn't depend on the local variable.
    surroundings.modelsFolder = [folder] { return folder; };
    DeviceVehicle vehicle(DeviceCatalogue().findType(DeviceVehicle::kTypeVehicle), surroundings);
    vehicle.models().push_back(embedded("kept"));
    // With a file set, this model is not one to write out. The path need not exist, and it must
    // come through the load unchanged.
    vehicle.models().back()->file = "/somewhere/kept.vlm";

    std::vector<devset::VellmoraModelPtr> block = {embedded("../a"), embedded("b"), embedded("c")};
    // Within the block the parents are 1, 0, 1. Cutting the cycle at the first model gives -1, 0,
    // 1, and joining behind the one model already listed adds 1 to each real parent, which makes
    // -1, 1, 2. A root stays -1 and is not shifted.
    block[0]->parent = 1;
    block[1]->parent = 0;   // a cycle
    block[2]->parent = 1;
    std::stringstream stream;
    ASSERT_TRUE(devset::writeModelConfig(stream, block));
    vehicle.loadBinary(stream);
    // The list is complete once this returns, as the checks below rely on; the test runs no event
    // loop of its own.
    app::diskwork::finish();   // written on the disk worker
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
    // Each file is put in exactly one place, so the path found tells which step of the search
    // found it. The folders don't exist yet, and saveFile has to make them.
    for (const QString& file : {models + "/hull.vlm", program + "/models/arm.vlm", program + "/parts/tool.vlm",
                                elsewhere + "/light.vlm"})
        ASSERT_TRUE(embedded("x")->saveFile(file.toStdString()));
    // In the case with ../elsewhere the file does exist when the path is followed from the program
    // folder, so the empty result shows that the way up was refused and not that the file was
    // missing.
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
    // The file holds 0.25 while the models put in the project below hold 0, so the vertex value
    // tells later that the geometry was read from the file.
    ASSERT_TRUE(embedded("x", 0.25f)->saveFile((models + "/hull.vlm").toStdString()));
    VehicleSurroundings surroundings;
    surroundings.modelsFolder = [models] { return models; };
    surroundings.programFolder = root.filePath(QStringLiteral("program"));
    DeviceCatalogue catalogue;
    DeviceVehicle saved(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    // Neither stored path exists here. Only hull.vlm has a file of the same plain name in the
    // models folder; gone.vlm can't be found at all.
    for (const char* file : {"/other/machine/Models/hull.vlm", "/other/machine/Models/gone.vlm"}) {
        auto m = embedded("hull");
        m->file = file;
        saved.models().push_back(m);
    }
    boost::property_tree::ptree project;
    saved.saveSettings(project);

    DeviceVehicle loaded(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    loaded.loadSettings(project);
    app::diskwork::finish();   // read on the disk worker
    ASSERT_EQ(loaded.models().size(), 1u) << "a model whose file is nowhere is left out";
    EXPECT_EQ(loaded.models()[0]->file, (models + "/hull.vlm").toStdString());
    EXPECT_FLOAT_EQ(loaded.models()[0]->vertices[0], 0.25f);
    // Saving once more shows that the path found here replaces the other machine's path, so the
    // next load finds it directly.
    boost::property_tree::ptree again;
    loaded.saveSettings(again);
    EXPECT_EQ(again.get<std::string>("device_seabotix_vlbv_settings.seabotix_gui_config.models.model_0.file"),
              (models + "/hull.vlm").toStdString())
        << "the found path is what the project keeps";
}

} // namespace

namespace {

// Holds the disk worker in a task of its own until released: what the
// vehicle posts waits behind it, so nothing of it can be on the disk yet.
class HeldDiskWorker {
public:
    // The task waits on its own copy of the shared future, which keeps the shared state alive, so
    // this object may be destroyed while the task is still waking up.
    HeldDiskWorker() { app::diskwork::post([held = m_release.get_future().share()] { held.wait(); }); }
    // Leaving the scope releases the worker too, also when a failed ASSERT returns early.
    // Otherwise the finish() in TearDown would wait for a task that never ends.
    ~HeldDiskWorker() { release(); }
    void release()
    {
        // A second set_value on the same promise throws, and release() runs again from the
        // destructor after a test has called it, so the flag lets only the first call through.
        if (!m_released)
            m_release.set_value();
        m_released = true;
    }

private:
    std::promise<void> m_release;
    bool m_released = false;
};

// A file that can't be opened gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes saveFile gives for a model.
QByteArray savedBytes(const devset::VellmoraModel& model)
{
    // Uses a folder of its own, so the comparison file never appears among the files of the test.
    // The bytes are read before the folder is removed on return.
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("model.vlm"));
    return scratch.isValid() && model.saveFile(path.toStdString()) ? bytesOf(path) : QByteArray();
}

// Path of the model list in the saved project; the property tree splits it at the dots.
const char* const kModels = "device_seabotix_vlbv_settings.seabotix_gui_config.models";

// Gives each test a vehicle whose models folder lies in a sandbox. Tests load or import while a
// HeldDiskWorker blocks the worker, check what the vehicle shows and saves meanwhile, then release
// it and check the list and the files.
class ModelFilesOnTheDiskWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isValid());
        surroundings.modelsFolder = [folder = folder] { return folder; };
        surroundings.programFolder = sandbox.filePath(QStringLiteral("program"));
        vehicle = std::make_unique<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    }
    // Runs before the members are destroyed, so work still waiting is done while the sandbox
    // folder exists.
    void TearDown() override { app::diskwork::finish(); }

    std::string block(const std::vector<devset::VellmoraModelPtr>& models)
    {
        std::ostringstream out(std::ios::binary);
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(devset::writeModelConfig(out, models));
        return out.str();
    }
    boost::property_tree::ptree saved() const
    {
        boost::property_tree::ptree node;
        vehicle->saveSettings(node);
        return node.get_child(kModels);
    }

    // The order of the members matters: folder is built from sandbox, and the vehicle, declared
    // last, is destroyed first, while its surroundings and the sandbox are still there.
    QTemporaryDir sandbox;
    const QString folder = sandbox.filePath(QStringLiteral("Models"));
    VehicleSurroundings surroundings;
    DeviceCatalogue catalogue;
    std::unique_ptr<DeviceVehicle> vehicle;
};

TEST_F(ModelFilesOnTheDiskWorker, AProjectBlockIsWrittenOutThereAndJoinsTheListOnceWritten)
{
    auto frame = embedded("Frame", 0.5f);
    auto arm = embedded("Arm", 0.25f);
    arm->parent = 0;
    std::istringstream in(block({frame, arm}), std::ios::binary);
    vehicle->models().push_back(embedded("earlier"));
    vehicle->models().back()->file = "/somewhere/earlier.vlm";
    // The spy is set up before the load so that a signal sent too early is counted as well.
    QSignalSpy listed(vehicle.get(), &DeviceVehicle::modelListUpdated);

    HeldDiskWorker held;
    vehicle->loadBinary(in);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Frame.vlm"))) << "written by the GUI thread";
    EXPECT_EQ(vehicle->models().size(), 1u);
    EXPECT_EQ(listed.count(), 0);
    // A save meanwhile keeps the block's models after the list's own, with their parents.
    const boost::property_tree::ptree meanwhile = saved();
    EXPECT_EQ(meanwhile.get<int>("model_count"), 3);
    EXPECT_EQ(meanwhile.get<std::string>("model_1.name"), "Frame");
    EXPECT_EQ(meanwhile.get<int>("model_2.parent"), 1);

    held.release();
    // wait() runs the event loop and sees only a signal sent while it runs. No events are handled
    // between the release and this line, so the signal can't slip by before it.
    ASSERT_TRUE(listed.wait(10000));
    ASSERT_EQ(vehicle->models().size(), 3u);
    EXPECT_EQ(vehicle->models()[1]->file, (folder + QStringLiteral("/Frame.vlm")).toStdString());
    EXPECT_EQ(vehicle->models()[2]->file, (folder + QStringLiteral("/Arm.vlm")).toStdString());
    EXPECT_EQ(vehicle->models()[2]->parent, 1);
    // The files must hold byte for byte what saveFile gives for the same model.
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/Frame.vlm")), savedBytes(*frame));
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/Arm.vlm")), savedBytes(*arm));
    EXPECT_EQ(saved().get<std::string>("model_1.file"), vehicle->models()[1]->file);
}

TEST_F(ModelFilesOnTheDiskWorker, AModelStillWithoutItsFileIsWrittenWithTheNextBlockUnlessDeletedMeanwhile)
{
    // Two models of the list whose files were never written (a full disk, say).
    vehicle->models() = {embedded("Kept", 1.0f), embedded("Dropped", 2.0f)};
    std::istringstream in(block({embedded("Next", 3.0f)}), std::ios::binary);
    QSignalSpy listed(vehicle.get(), &DeviceVehicle::modelListUpdated);
    {
        // The inner scope sets the order: the load is posted, the second model is deleted, and
        // only then does the end of the scope release the worker.
        HeldDiskWorker held;
        vehicle->loadBinary(in);
        vehicle->models().erase(vehicle->models().begin() + 1);   // deleted before the worker is done
    }
    ASSERT_TRUE(listed.wait(10000));
    // The deleted model must not come back with the result. Whether a file was written for it is
    // not checked.
    ASSERT_EQ(vehicle->models().size(), 2u);
    EXPECT_EQ(vehicle->models()[0]->file, (folder + QStringLiteral("/Kept.vlm")).toStdString());
    EXPECT_EQ(vehicle->models()[1]->file, (folder + QStringLiteral("/Next.vlm")).toStdString());
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/Kept.vlm")), savedBytes(*vehicle->models()[0]));
}

TEST_F(ModelFilesOnTheDiskWorker, AnImportedFileIsReadThereAndJoinsTheListOnceRead)
{
    // Two dots in the file name show which part becomes the model's name: Hull.v2.vlm gives Hull,
    // the text before the first dot. The name x that the model was saved with doesn't return.
    const QString hull = sandbox.filePath(QStringLiteral("import/Hull.v2.vlm"));
    ASSERT_TRUE(embedded("x", 0.75f)->saveFile(hull.toStdString()));
    const QString broken = sandbox.filePath(QStringLiteral("import/broken.vlm"));
    // Opening the temporary for writing creates an empty file, which is closed again at the end of
    // the statement.
    QFile(broken).open(QIODevice::WriteOnly);
    QSignalSpy listed(vehicle.get(), &DeviceVehicle::modelListUpdated);

    HeldDiskWorker held;
    EXPECT_FALSE(vehicle->importModel(sandbox.filePath(QStringLiteral("import/Hull.txt"))));
    // True means only that the import was accepted for the worker. The empty file is accepted too,
    // as nothing has been read at this point.
    EXPECT_TRUE(vehicle->importModel(broken));
    EXPECT_TRUE(vehicle->importModel(hull));
    EXPECT_TRUE(vehicle->models().empty()) << "read by the GUI thread";
    // A save meanwhile names the file under the name the file gives.
    const boost::property_tree::ptree meanwhile = saved();
    // The broken file still counts here, as model_0, since its contents are not known yet. It
    // drops out of the saved list once the worker has tried it.
    EXPECT_EQ(meanwhile.get<int>("model_count"), 2);
    EXPECT_EQ(meanwhile.get<std::string>("model_1.file"), hull.toStdString());
    EXPECT_EQ(meanwhile.get<std::string>("model_1.name"), "Hull");

    held.release();
    ASSERT_TRUE(listed.wait(10000));
    // The wait ends at the first signal, so the rest of the work is finished before the signals
    // are counted.
    app::diskwork::finish();
    EXPECT_EQ(listed.count(), 1) << "the file that cannot be read adds nothing";
    ASSERT_EQ(vehicle->models().size(), 1u);
    EXPECT_EQ(vehicle->models()[0]->file, hull.toStdString());
    EXPECT_EQ(vehicle->models()[0]->name, "Hull");
    EXPECT_FLOAT_EQ(vehicle->models()[0]->vertices[0], 0.75f);
    EXPECT_EQ(saved().get<int>("model_count"), 1);
}

TEST_F(ModelFilesOnTheDiskWorker, AProjectsStoredModelsAreReadThereBeforeALaterBlockJoins)
{
    ASSERT_TRUE(embedded("x", 0.5f)->saveFile((folder + QStringLiteral("/hull.vlm")).toStdString()));
    DeviceVehicle stored(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    for (const char* file : {"/other/machine/Models/hull.vlm", "/other/machine/Models/gone.vlm"}) {
        stored.models().push_back(embedded("m"));
        stored.models().back()->file = file;
    }
    // The missing model names the found one as its parent, so leaving it out later takes no parent
    // from a model that stays.
    stored.models()[1]->parent = 0;
    stored.onSetDepthSource("Depth");
    boost::property_tree::ptree project;
    stored.saveSettings(project);
    auto fin = embedded("Fin", 0.125f);
    auto tip = embedded("Tip");
    tip->parent = 0;
    std::istringstream in(block({fin, tip}), std::ios::binary);
    QSignalSpy listed(vehicle.get(), &DeviceVehicle::modelListUpdated);

    HeldDiskWorker held;
    // The settings come first and the block second, and the models must join in that order
    // although both wait on the worker.
    vehicle->loadSettings(project);
    vehicle->loadBinary(in);
    EXPECT_EQ(vehicle->settings().depthSource, "Depth") << "the rest of the settings at once";
    EXPECT_TRUE(vehicle->models().empty()) << "read by the GUI thread";
    // A save meanwhile keeps the stored entries as the project held them, then the block's.
    boost::property_tree::ptree meanwhile = saved();
    ASSERT_EQ(meanwhile.get<int>("model_count"), 4);
    // Compares the whole entry, with all its keys. The other machine's path is kept as it was,
    // even for the file that will not be found, so saving early loses nothing.
    for (const char* entry : {"model_0", "model_1"})
        EXPECT_EQ(meanwhile.get_child(entry), project.get_child(kModels).get_child(entry)) << entry;
    EXPECT_EQ(meanwhile.get<std::string>("model_2.name"), "Fin");
    // The tip's parent is 0 in the block, and two stored entries come before it, so it is saved as
    // 2. After the load only one stored model is left and the same parent becomes 1.
    EXPECT_EQ(meanwhile.get<int>("model_3.parent"), 2);

    held.release();
    app::diskwork::finish();
    // One signal for the stored models and one for the block.
    EXPECT_EQ(listed.count(), 2);
    ASSERT_EQ(vehicle->models().size(), 3u) << "the model whose file is nowhere is left out";
    EXPECT_EQ(vehicle->models()[0]->file, (folder + QStringLiteral("/hull.vlm")).toStdString());
    EXPECT_FLOAT_EQ(vehicle->models()[0]->vertices[0], 0.5f);
    EXPECT_EQ(vehicle->models()[1]->name, "Fin");
    EXPECT_EQ(vehicle->models()[2]->parent, 1) << "the block's parents count from where it joined";
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/Fin.vlm")), savedBytes(*fin));
}

TEST_F(ModelFilesOnTheDiskWorker, AVehicleGoneBeforeTheWorkerIsDoneIsLeftAlone)
{
    const QString hull = sandbox.filePath(QStringLiteral("hull.vlm"));
    ASSERT_TRUE(embedded("x")->saveFile(hull.toStdString()));
    DeviceVehicle stored(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
    stored.models().push_back(embedded("m"));
    stored.models().back()->file = hull.toStdString();
    boost::property_tree::ptree project;
    stored.saveSettings(project);
    std::istringstream in(block({embedded("Frame")}), std::ios::binary);
    {
        // Three pieces of work are waiting when the vehicle is destroyed: the stored models, the
        // block and the import. The worker is released only after that, so their results find no
        // vehicle to join.
        HeldDiskWorker held;
        vehicle->loadSettings(project);
        vehicle->loadBinary(in);
        EXPECT_TRUE(vehicle->importModel(hull));
        vehicle.reset();
    }
    app::diskwork::finish();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Frame.vlm"))) << "the work itself is done";
}

} // namespace
