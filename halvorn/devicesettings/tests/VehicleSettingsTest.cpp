/*
 * Checks how vehicle settings and their triangle models are written, read back and refused. A
 * model can live in a file of five header words followed by an index array and a vertex array, be
 * named by index in a project entry, or travel with others in one binary configuration stream. The
 * helpers build such files and streams word by word, low byte first, so the tests can pin exact
 * layouts and feed in damaged input. Several tests start from a filled model or a list with one
 * entry, which shows that reading appends and that a refusal changes nothing.
 */
#include "RoundTrip.h"
#include "TreeSupport.h"

#include "devicesettings/ModelConfigFormat.h"
#include "application/records/SettingsNode.h"
#include "devicesettings/VehicleSettings.h"

#include <gtest/gtest.h>

#include <QMatrix4x4>
#include <QMetaType>
#include <QVariant>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace devset {
namespace {

using test::ptree;

// A file that cannot be opened gives an empty vector, since the stream iterator is then already at
// its end; the caller's size check reports it.
std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes from the highest address down, so the lowest address ends up in the low byte
// whatever the host's byte order. The unsigned char cast keeps a byte of 0x80 or more from
// sign-extending over the others, and at() throws past the end instead of reading stray memory.
std::uint32_t wordAt(const std::vector<char>& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(offset + i));
    return value;
}

// Takes raw words and checks nothing, so a test can write headers and arrays that contradict each
// other. Bytes go out in the order wordAt() reads them.
void writeWordsFile(const std::string& path, const std::vector<std::uint32_t>& words)
{
    std::ofstream out(path, std::ios::binary);
    for (std::uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>(word >> (8 * i)));
}

// One triangle over three vertices.
VellmoraModel triangle()
{
    VellmoraModel model;
    model.indices = {0, 1, 2};
    // Element e of vertex v is v + e/10, so vertex 2 starts 2.0, 2.1, 2.2. No two floats of the
    // model are equal, and a shifted or swapped array shows up in a comparison.
    for (int v = 0; v < 3; ++v)
        for (std::size_t e = 0; e < VellmoraModel::kElementsPerVertex; ++e)
            model.vertices.push_back(float(v) + float(e) / 10.0f);
    return model;
}

// GoogleTest builds a new fixture for each test, so each one gets its own empty folder, and
// QTemporaryDir deletes it with its contents afterwards. File names can therefore repeat between
// tests.
class VehicleModels : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, which would otherwise write to paths below an
    // invalid folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    std::string path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }
    // A vehicle entry whose model list names the given files, one child per index.
    static ptree entryWithModels(std::uint32_t count, const std::vector<std::pair<unsigned, std::string>>& files)
    {
        ptree entry;
        ptree& models = addChild(addChild(addChild(entry, DeviceVehicleSettings::kNodeName), "seabotix_gui_config"), "models");
        // The count is stored as given and is not derived from the files, so a test can leave gaps
        // in the indices, name one beyond the count, or claim far more models than there are.
        NodeWriter(models).put("model_count", count);
        for (const auto& file : files)
            NodeWriter(addChild(models, indexedKey("model_", file.first))).put("file", file.second);
        return entry;
    }
    QTemporaryDir folder;
};

TEST(VehicleSettings, RoundTripsThroughTheProjectText)
{
    test::expectRoundTrip(test::RoundTripCase<DeviceVehicleSettings>("vehicle", {"device_seabotix_vlbv_settings/seabotix_gui_config/models/model_count"}));
}

// Pins the file layout. With 6 indices and 27 floats the indices start at byte 20, right after the
// five header words, the floats at 20 + 6 * 4 = 44, and the file ends at 44 + 27 * 4 = 152.
TEST_F(VehicleModels, ModelFileHasTheHeaderAndArraysOfItsCounts)
{
    VellmoraModel model;
    model.indices = {0, 1, 2, 2, 1, 0};
    model.vertices.assign(27, 0.5f);
    // Neither deep nor er exists yet, so saving has to create both folders.
    const std::string file = path("deep/er/hull.vlm");
    ASSERT_TRUE(model.saveFile(file));
    const std::vector<char> bytes = fileBytes(file);
    ASSERT_EQ(bytes.size(), 152u);
    const std::uint32_t header[5] = {0, 6, 20, 27, 44};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(wordAt(bytes, 4 * i), header[i]) << "header word " << i;
    // The fourth index, at byte 32, is 2. The first three are 0, 1, 2, so this also shows that the
    // array is stored in order and without gaps.
    EXPECT_EQ(wordAt(bytes, 20 + 4 * 3), 2u);

    VellmoraModel back;
    ASSERT_TRUE(back.loadFile(file));
    EXPECT_EQ(back.indices, model.indices);
    EXPECT_EQ(back.vertices, model.vertices);
    EXPECT_EQ(back.file, file);
    EXPECT_EQ(back.name, "hull");
}

// A refused load must leave the vertices and the file name as they were. The huge counts matter
// because 0xFFFFFFFF words of four bytes do not fit a 32-bit byte size: a wrapped product could
// look small enough to pass.
TEST_F(VehicleModels, UnsoundModelFilesAreRefusedAndLeaveTheModelAlone)
{
    // Each file: header words, then array words.
    struct Case {
        const char* what;
        std::vector<std::uint32_t> words;
    };
    // Header for three indices and nine floats, which is one vertex: the floats start at 20 + 3 *
    // 4 = 32. The resize below fills the file up to 17 words, all arrays zero.
    std::vector<std::uint32_t> sound = {0, 3, 20, 9, 32, 0, 0, 0};
    sound.resize(5 + 3 + 9, 0);
    std::vector<std::uint32_t> badIndex = sound;
    // Words 5 to 7 are the indices, so this changes the second one. With a single vertex only
    // index 0 is in range.
    badIndex[6] = 1;   // names vertex 1 of a single vertex
    std::vector<std::uint32_t> truncated = sound;
    truncated.pop_back();
    // No indices, so both arrays start at byte 20, and four floats where a vertex takes nine. The
    // length agrees with the counts; only the incomplete vertex is wrong.
    std::vector<std::uint32_t> partVertex = {0, 0, 20, 4, 20, 0, 0, 0, 0};
    const Case cases[] = {
        {"older layout", {1, 0, 20, 0, 20}},
        {"short header", {0, 0}},
        {"index beyond the vertices", badIndex},
        {"truncated arrays", truncated},
        {"counts far beyond the file", {0, 0xFFFFFFFFu, 20, 0xFFFFFFFFu, 20}},
        {"part of a vertex", partVertex},
    };
    // Holds the same indices and floats as the sound words above. That it loads shows the cases
    // are refused for their one change and not for what they share.
    VellmoraModel control;
    control.indices = {0, 0, 0};
    control.vertices.assign(9, 0.0f);
    ASSERT_TRUE(control.saveFile(path("control.vlm")));
    for (const Case& c : cases) {
        writeWordsFile(path("bad.vlm"), c.words);
        // A new model for each case, so a load that wrongly changed one cannot hide or cause a
        // failure in the next.
        VellmoraModel model = triangle();
        const auto before = model.vertices;
        EXPECT_FALSE(model.loadFile(path("bad.vlm"))) << c.what;
        EXPECT_EQ(model.vertices, before) << c.what;
        EXPECT_TRUE(model.file.empty()) << c.what;
    }
    VellmoraModel model;
    EXPECT_TRUE(model.loadFile(path("control.vlm")));
    EXPECT_FALSE(model.loadFile(path("missing.vlm")));
    EXPECT_FALSE(model.loadFile(folder.path().toStdString())) << "a folder";
    // Opening a FIFO for reading normally waits until something opens it for writing. The loader
    // has to turn it down without such an open, or the test would hang here instead of failing.
    ASSERT_EQ(mkfifo(path("pipe.vlm").c_str(), 0600), 0);
    EXPECT_FALSE(model.loadFile(path("pipe.vlm"))) << "a pipe without a writer would block";
    // Three failed loads came after the good one, and the model still names the file it was really
    // read from.
    EXPECT_EQ(model.file, path("control.vlm"));
}

TEST_F(VehicleModels, SaveFailsWhereTheFolderCannotBeMade)
{
    // A regular file now stands where the path needs a folder, so plain/sub cannot be created.
    std::ofstream(path("plain")) << "x";
    EXPECT_FALSE(triangle().saveFile(path("plain/sub/model.vlm")));
}

// The children are added as 2, then 0, with 1 absent. The loaded order must follow the indices and
// not the order in the tree, and the gap must neither stop the loading nor leave an empty slot.
TEST_F(VehicleModels, ModelListLoadsTheChildrenItFindsInIndexOrder)
{
    VellmoraModel hull = triangle();
    ASSERT_TRUE(hull.saveFile(path("hull.vlm")));
    ASSERT_TRUE(triangle().saveFile(path("fin.mesh.vlm")));

    ptree entry = entryWithModels(3, {{2, path("fin.mesh.vlm")}, {0, path("hull.vlm")}});
    // The path names '/' as its separator, because a property tree path splits at '.' by default.
    ptree& model0 = entry.get_child(ptree::path_type("device_seabotix_vlbv_settings/seabotix_gui_config/models/model_0", '/'));
    NodeWriter(model0).put("name", "Hull");
    // Only this channel is stored; the expected colour below has 1.0 for the other two and for
    // alpha, which are the values an absent key leaves.
    NodeWriter(model0).put("colr", 0.5);
    NodeWriter(model0).put("visible", false);

    DeviceVehicleSettings settings;
    // An entry that is there before the load, so model_0 is expected at position 1 and model_2 at
    // position 2.
    settings.guiConfig.models.push_back(std::make_shared<VellmoraModel>());
    settings.load(entry);
    const auto& models = settings.guiConfig.models;
    ASSERT_EQ(models.size(), 3u) << "appended after the model already listed";
    EXPECT_EQ(models[1]->name, "Hull");
    EXPECT_FALSE(models[1]->visible);
    EXPECT_EQ(models[1]->colour, QColor::fromRgbF(0.5, 1.0, 1.0, 1.0));
    EXPECT_EQ(models[2]->name, "fin") << "the base name stops at the first dot";
    EXPECT_EQ(models[2]->colour, QColor(255, 255, 255, 255));
    EXPECT_EQ(models[2]->scale, 1.0f);
    EXPECT_EQ(models[2]->parent, -1);
    EXPECT_EQ(models[2]->indices, hull.indices);
}

TEST_F(VehicleModels, ModelsWhoseFilesCannotBeReadAreLeftOut)
{
    ASSERT_TRUE(triangle().saveFile(path("good.vlm")));
    // A header with no indices and no floats whose first word is 7, so only that word can be the
    // reason to refuse it.
    writeWordsFile(path("old.vlm"), {7, 0, 20, 0, 20});
    // Of the indices below the count of 4, 0 names no existing file, 1 a refused one and 3 has no
    // child, which leaves index 2. Index 4 names a good file but is not below the count.
    const ptree entry = entryWithModels(4, {{0, path("missing.vlm")}, {1, path("old.vlm")}, {2, path("good.vlm")},
                                            {4, path("good.vlm")}});
    DeviceVehicleSettings settings;
    settings.load(entry);
    ASSERT_EQ(settings.guiConfig.models.size(), 1u) << "index 4 lies beyond the count";
    EXPECT_EQ(settings.guiConfig.models[0]->name, "good");
}

TEST_F(VehicleModels, AHugeModelCountCostsOnlyTheChildrenPresent)
{
    ASSERT_TRUE(triangle().saveFile(path("good.vlm")));
    // Looking up each index below the count would take over four billion steps, so the work has to
    // follow the children present. Index 4000000000 is below the count of 4294967295 but too large
    // for a signed 32-bit integer, so it also shows that indices are kept unsigned.
    const ptree entry = entryWithModels(0xFFFFFFFFu, {{0, path("good.vlm")}, {4000000000u, path("good.vlm")}});
    DeviceVehicleSettings settings;
    settings.load(entry);
    EXPECT_EQ(settings.guiConfig.models.size(), 2u);
}

TEST_F(VehicleModels, AModelFromTheProjectTravelsInAVariantUnderItsTypeName)
{
    ASSERT_TRUE(triangle().saveFile(path("good.vlm")));
    DeviceVehicleSettings settings;
    settings.load(entryWithModels(1, {{0, path("good.vlm")}}));
    ASSERT_EQ(settings.guiConfig.models.size(), 1u);

    // Looks the type up by its registered name, which differs from the C++ class name; an
    // unregistered name gives UnknownType.
    const int type = QMetaType::type("tVellmoraModel*");
    ASSERT_NE(type, QMetaType::UnknownType);
    VellmoraModel* model = settings.guiConfig.models[0].get();
    // This constructor copies a value of the given type from an address. The value is itself a
    // pointer, so it takes the address of the pointer and not the pointer. The variant does not
    // own the model, which lives as long as the settings share it.
    const QVariant carried(type, &model);
    ASSERT_EQ(carried.userType(), type);
    EXPECT_EQ(*static_cast<VellmoraModel* const*>(carried.constData()), model);
    EXPECT_EQ(QMetaType::typeName(type), QByteArray("tVellmoraModel*"));
}

// Sends the entry through XML text, not just through the tree in memory, so each number must
// survive being printed and parsed. 0.1f has no exact binary form, and printing it with too few
// digits could bring back a different float.
TEST_F(VehicleModels, SavedModelsLoadBackWithTheirPlacement)
{
    ASSERT_TRUE(triangle().saveFile(path("a.vlm")));
    DeviceVehicleSettings saved;
    auto model = std::make_shared<VellmoraModel>();
    ASSERT_TRUE(model->loadFile(path("a.vlm")));
    model->name = "Body";
    model->parent = 3;
    model->colour = QColor::fromRgbF(0.25, 0.5, 0.75, 0.5);
    model->offset = QVector3D(1.5f, -2.0f, 0.1f);
    model->rotation = QVector3D(10.0f, 20.0f, 30.0f);
    model->scale = 2.5f;
    saved.guiConfig.models.push_back(model);
    ptree entry;
    saved.save(entry);

    DeviceVehicleSettings loaded;
    loaded.load(test::entryFromXml(test::entryXml(entry)));
    ASSERT_EQ(loaded.guiConfig.models.size(), 1u);
    const VellmoraModel& back = *loaded.guiConfig.models[0];
    EXPECT_EQ(back.name, "Body");
    EXPECT_EQ(back.parent, 3);
    EXPECT_EQ(back.colour, model->colour);
    EXPECT_EQ(back.offset, model->offset);
    EXPECT_EQ(back.rotation, model->rotation);
    EXPECT_EQ(back.scale, 2.5f);
    EXPECT_EQ(back.vertices, model->vertices);
}

// The second model has no file and must add no model_1 key. The entry for model_0 is already in
// the map, so the old value has to be replaced; a plain insert would keep it.
TEST(VehicleSettings, CollectsTheFileOfEveryModelThatHasOne)
{
    VehicleGuiConfig config;
    config.models = {std::make_shared<VellmoraModel>(), std::make_shared<VellmoraModel>()};
    config.models[0]->file = "/models/hull.vlm";
    std::map<std::string, std::string> files{{"devices.device.device_seabotix_vlbv_settings.seabotix_gui_config.models.model_0.file", "old"}};
    config.collectModelFiles(files, "devices.device");
    const std::map<std::string, std::string> expected{
        {"devices.device.device_seabotix_vlbv_settings.seabotix_gui_config.models.model_0.file", "/models/hull.vlm"}};
    EXPECT_EQ(files, expected);
}

// The point is scaled, then turned, then moved. In the second case (1, 0, 0) grows to (2, 0, 0),
// turns 90 degrees about z to (0, 2, 0) and moves by the offset to (1, 4, 3).
TEST(VehicleSettings, ModelPlacementTranslatesRotatesAndScales)
{
    struct Case {
        QVector3D rotation;
        float scale;
        QVector3D point;
        QVector3D expected;
    };
    const QVector3D offset(1.0f, 2.0f, 3.0f);
    const Case cases[] = {
        {{0, 0, 0}, 1.0f, {1, 0, 0}, {2, 2, 3}},
        {{0, 0, 90}, 2.0f, {1, 0, 0}, {1, 4, 3}},
        {{0, 90, 0}, 1.0f, {1, 0, 0}, {1, 2, 4}},    // minus the y angle about y
        {{90, 0, 0}, 1.0f, {0, 1, 0}, {1, 2, 2}},    // minus the x angle about x
        {{90, 90, 0}, 1.0f, {0, 1, 0}, {2, 2, 3}},   // the point turns about x first, then about y
    };
    for (const Case& c : cases) {
        VellmoraModel model;
        model.offset = offset;
        model.rotation = c.rotation;
        model.scale = c.scale;
        QMatrix4x4 matrix;
        // Leaves something in the matrix beforehand. getTransform() must replace it: multiplying
        // onto it would give (11, 11, 12) in the first case instead of (2, 2, 3).
        matrix.translate(9, 9, 9);
        model.getTransform(matrix);
        const QVector3D moved = matrix.map(c.point);
        EXPECT_NEAR(moved.x(), c.expected.x(), 1e-5) << c.rotation.x() << ' ' << c.rotation.y() << ' ' << c.rotation.z();
        EXPECT_NEAR(moved.y(), c.expected.y(), 1e-5);
        EXPECT_NEAR(moved.z(), c.expected.z(), 1e-5);
    }
}

TEST(ModelConfig, ModelsSurviveTheBinaryConfiguration)
{
    std::vector<VellmoraModelPtr> models;
    // Name lengths below, at and above the limit of 62. They also vary the other fields: the
    // parents become -57, 2 and 10, so a negative one is covered, and only the middle model is
    // hidden.
    for (std::size_t length : {3u, 62u, 70u}) {
        auto model = std::make_shared<VellmoraModel>(triangle());
        model->name = std::string(length, 'n');
        model->visible = length != 62;
        model->parent = int(length) - 60;
        model->colour = QColor::fromRgbF(0.0, 0.5, 1.0, 0.25);
        model->offset = QVector3D(1, 2, 3);
        model->rotation = QVector3D(4, 5, 6);
        model->scale = 7;
        models.push_back(model);
    }
    std::stringstream stream;
    ASSERT_TRUE(writeModelConfig(stream, models));
    const std::string bytes = stream.str();
    ASSERT_GE(bytes.size(), 4u);
    // The first word holds the version in its low half and the model count in its high half, both
    // 3 here. The explicit length is needed because the literal contains zero bytes, at which the
    // string would otherwise end.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x03\x00", 4));

    // Starts with one model, so read[i] below corresponds to models[i - 1].
    std::vector<VellmoraModelPtr> read{std::make_shared<VellmoraModel>()};
    ASSERT_TRUE(readModelConfig(stream, read));
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[1]->name, std::string(3, 'n'));
    EXPECT_EQ(read[2]->name, std::string(62, 'n'));
    EXPECT_EQ(read[3]->name, std::string(62, 'n')) << "names are kept to 62 characters";
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(read[i]->visible, models[i - 1]->visible);
        EXPECT_EQ(read[i]->parent, models[i - 1]->parent);
        EXPECT_EQ(read[i]->colour, models[i - 1]->colour);
        EXPECT_EQ(read[i]->offset, QVector3D(1, 2, 3));
        EXPECT_EQ(read[i]->rotation, QVector3D(4, 5, 6));
        EXPECT_EQ(read[i]->scale, 7.0f);
        EXPECT_EQ(read[i]->indices, models[i - 1]->indices);
        EXPECT_EQ(read[i]->vertices, models[i - 1]->vertices);
        EXPECT_TRUE(read[i]->file.empty());
    }
}

// Same byte order as writeWordsFile(), but into a string, which may hold zero bytes and can be
// joined with text and raw floats.
std::string words(const std::vector<std::uint32_t>& values)
{
    std::string bytes;
    for (std::uint32_t value : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes;
}

// Both streams are built by hand, since writeModelConfig() writes version 3. The second read goes
// into the same list, so its model lands at position 1.
TEST(ModelConfig, OlderVersionsReadWithTheirOwnLayout)
{
    const std::vector<std::uint32_t> vertex(9, 0);
    // Version 0: one model, counts each followed by a skipped word.
    std::string version0 = words({0, 3, 99, 9, 99, 0, 0, 0}) + words(vertex);
    // Version 2: name, visible word, placement, counts, arrays; no parent, no colour.
    std::string version2 = words({2 | 1u << 16}) + std::string("old\0", 4) + std::string(60, '\0') + words({0});
    // Offset 1, 2, 3, then rotation 0, 0, 0, then scale 1. The floats are copied as they lie in
    // memory, so the stream is right only on a little-endian host. The two zero words after them
    // are the counts of a model without arrays.
    const float placement[7] = {1, 2, 3, 0, 0, 0, 1};
    version2 += std::string(reinterpret_cast<const char*>(placement), sizeof placement) + words({0, 0});

    std::vector<VellmoraModelPtr> models;
    std::istringstream first(version0);
    ASSERT_TRUE(readModelConfig(first, models));
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->indices, (std::vector<std::uint32_t>{0, 0, 0}));
    EXPECT_EQ(models[0]->vertices.size(), 9u);

    std::istringstream second(version2);
    ASSERT_TRUE(readModelConfig(second, models));
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[1]->name, "old");
    EXPECT_FALSE(models[1]->visible);
    // This layout stores neither parent nor colour, so the values expected here are the defaults:
    // -1 for no parent, and opaque white.
    EXPECT_EQ(models[1]->parent, -1);
    EXPECT_EQ(models[1]->colour, QColor(Qt::white));
    EXPECT_EQ(models[1]->offset, QVector3D(1, 2, 3));
}

TEST(ModelConfig, VersionFourReadsLikeThreeAndLaterVersionsAreRefused)
{
    std::vector<VellmoraModelPtr> one{std::make_shared<VellmoraModel>(triangle())};
    one[0]->name = "hull";
    one[0]->parent = 7;
    std::stringstream written;
    ASSERT_TRUE(writeModelConfig(written, one));
    std::string version4 = written.str();
    // Byte 0 is the low byte of the version; the count in bytes 2 and 3 stays 1, so the rest of
    // the stream still fits.
    version4[0] = 4;
    std::string version5 = version4;
    version5[0] = 5;

    std::vector<VellmoraModelPtr> models;
    std::istringstream four(version4);
    ASSERT_TRUE(readModelConfig(four, models));
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0]->name, "hull");
    EXPECT_EQ(models[0]->parent, 7);
    EXPECT_EQ(models[0]->indices, one[0]->indices);
    EXPECT_EQ(models[0]->vertices, one[0]->vertices);

    // The word the vehicle settings write: version 4 with no models.
    std::istringstream settingsWord(words({4}));
    // The high half of the word is 0, so the read succeeds and adds nothing to the one model
    // already listed.
    EXPECT_TRUE(readModelConfig(settingsWord, models));
    EXPECT_EQ(models.size(), 1u);

    std::istringstream five(version5);
    EXPECT_FALSE(readModelConfig(five, models)) << "a version this program does not know";
    EXPECT_EQ(models.size(), 1u);

    // The count is a signed 16-bit word: one below 1 is a list of no models,
    // whatever follows it.
    for (std::uint32_t count : {0x8000u, 0xFFFFu}) {
        // Swaps the first word for version 3 with a count of -32768 or -1 and keeps the one
        // model's data behind it. Read as unsigned, the counts would be 32768 and 65535, and the
        // stream would run out.
        std::istringstream negative(words({3 | count << 16}) + written.str().substr(4));
        EXPECT_TRUE(readModelConfig(negative, models)) << count;
        EXPECT_EQ(models.size(), 1u) << count;
    }
}

// The two header offsets, words 2 and 4, are written on saving but not relied on when loading: the
// arrays are taken to follow the header directly, indices first.
TEST_F(VehicleModels, AModelFileIsReadByItsCountsWhateverItsOffsetsSay)
{
    std::vector<std::uint32_t> sound = {0, 3, 20, 9, 32, 0, 0, 0};
    sound.resize(5 + 3 + 9, 0);
    sound[8] = 0x3F800000u;   // the first vertex's x is 1.0
    std::vector<std::uint32_t> odd = sound;
    // Both offsets now point past the end of a 68-byte file, so following either one could not
    // give the same arrays.
    odd[2] = 999;
    odd[4] = 0xFFFFFFF0u;
    writeWordsFile(path("sound.vlm"), sound);
    writeWordsFile(path("odd.vlm"), odd);
    VellmoraModel a, b;
    ASSERT_TRUE(a.loadFile(path("sound.vlm")));
    ASSERT_TRUE(b.loadFile(path("odd.vlm")));
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(b.vertices[0], 1.0f);

    // A settings stream's first word 4 is no model file, but an empty model list.
    writeWordsFile(path("settings.vlm"), {4});
    VellmoraModel model;
    EXPECT_FALSE(model.loadFile(path("settings.vlm")));
    std::ifstream stream(path("settings.vlm"), std::ios::binary);
    std::vector<VellmoraModelPtr> models;
    EXPECT_TRUE(readModelConfig(stream, models));
    EXPECT_TRUE(models.empty());
}

// Reading is all or nothing: the entry already in the list must remain the only one after a
// failure.
TEST(ModelConfig, UnsoundConfigurationsAppendNothing)
{
    std::vector<VellmoraModelPtr> two{std::make_shared<VellmoraModel>(triangle()), std::make_shared<VellmoraModel>(triangle())};
    std::stringstream whole;
    ASSERT_TRUE(writeModelConfig(whole, two));
    const std::string bytes = whole.str();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In the first case the five missing bytes belong to the second model's vertices, so the first
    // model is complete and must still not be added. The last case uses the version 0 layout with
    // nine floats, one vertex, and a third index of 5.
    const Case cases[] = {
        {"cut inside the second model", bytes.substr(0, bytes.size() - 5)},
        {"cut inside the header", bytes.substr(0, 3)},
        {"counts beyond the data", words({0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0})},
        {"index beyond the vertices", words({0, 3, 0, 9, 0, 0, 0, 5}) + words(std::vector<std::uint32_t>(9, 0))},
    };
    for (const Case& c : cases) {
        std::vector<VellmoraModelPtr> models{std::make_shared<VellmoraModel>()};
        std::istringstream in(c.bytes);
        EXPECT_FALSE(readModelConfig(in, models)) << c.what;
        EXPECT_EQ(models.size(), 1u) << c.what;
    }
}

} // namespace
} // namespace devset
