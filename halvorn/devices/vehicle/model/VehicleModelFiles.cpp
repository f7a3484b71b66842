/*
 * Keeps a vehicle's model list consistent and ties its models to files on disk. Models refer to
 * each other by index in the list, with -1 for a root, so repairing parents and deleting a model
 * both work on those indices. Embedded models are written under cleaned names, and stored paths
 * are looked up in a fixed order of folders. The functions share no state; they change the list,
 * configuration or settings tree they are given.
 */
#include "devices/vehicle/model/VehicleModelFiles.h"

#include "framework/base/DeviceBase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

#include <boost/property_tree/ptree.hpp>

namespace gui::vehicle {

// Each repair takes effect at once, so later models see the mended chain. With parents 0 to 1 and
// 1 to 0, model 0 becomes a root and model 1 stays its child, which counts as one change. A model
// whose chain merely leads into a loop is made a root too. Null entries are skipped but keep their
// index.
int refuseBadParents(std::vector<devset::VellmoraModelPtr>& models)
{
    const auto count = static_cast<std::int64_t>(models.size());
    int changed = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        devset::VellmoraModel* model = models[static_cast<std::size_t>(i)].get();
        if (!model)
            continue;
        if (model->parent < -1 || model->parent >= count || model->parent == i) {
            model->parent = -1;
            ++changed;
            continue;
        }
        // Walk up at most count steps: a chain that is longer comes round again.
        std::vector<bool> seen(static_cast<std::size_t>(count), false);
        seen[static_cast<std::size_t>(i)] = true;
        std::int64_t at = model->parent;
        bool cycle = false;
        for (std::int64_t steps = 0; at >= 0 && steps <= count; ++steps) {
            // An ancestor further down the list may not have been checked yet, so its parent can
            // still be out of range. That ends the walk like a loop does, before the index is
            // used.
            if (at >= count || seen[static_cast<std::size_t>(at)]) {
                cycle = true;
                break;
            }
            seen[static_cast<std::size_t>(at)] = true;
            const devset::VellmoraModel* up = models[static_cast<std::size_t>(at)].get();
            // A null ancestor ends the chain as a root would.
            at = up ? up->parent : -1;
        }
        if (cycle) {
            model->parent = -1;
            ++changed;
        }
    }
    return changed;
}

QString plainFileName(const QString& name)
{
    // The last part after any folder separator of either kind.
    QString base = name;
    // Backslashes are turned first, so a Windows path is cut at its folders on any platform:
    // "C:\parts\..arm?" leaves "..arm?", then "..arm", and finally "arm".
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    base = base.mid(base.lastIndexOf(QLatin1Char('/')) + 1);
    QString plain;
    for (const QChar c : base) {
        if (c.unicode() < 0x20 || c == QChar(0x7F) || QStringLiteral(":*?\"<>|").contains(c))
            continue;
        plain.append(c);
    }
    plain = plain.trimmed();
    while (plain.startsWith(QLatin1Char('.')))
        plain.remove(0, 1);
    plain.truncate(kMaxFileNameLength);
    return plain.isEmpty() ? QStringLiteral("MODEL") : plain;
}

int writeEmbeddedModels(std::vector<devset::VellmoraModelPtr>& models, const QString& folder)
{
    const QString root = QDir(folder).absolutePath();
    int written = 0;
    for (devset::VellmoraModelPtr& model : models) {
        if (!model || !model->file.empty() || (model->indices.empty() && model->vertices.empty()))
            continue;
        QString target = root + QLatin1Char('/') + plainFileName(QString::fromStdString(model->name)) +
                         QStringLiteral(".vlm");
        // Never outside the folder, whatever the name became.
        if (QFileInfo(target).absolutePath() != root)
            continue;
        if (QFileInfo::exists(target)) {
            QTemporaryDir scratch;
            // The model is first saved to a scratch file, so that its content can be compared with
            // the file already there. If the same path comes back, that file is adopted without
            // writing. This also covers two models of the same name in one call. The scratch
            // folder is deleted on leaving this block.
            const QString fresh = scratch.filePath(QStringLiteral("model.vlm"));
            if (!scratch.isValid() || !model->saveFile(fresh.toStdString()))
                continue;
            const QString unique = DeviceBase::uniqueFileName(target, fresh);
            if (unique == target) {
                model->file = target.toStdString();
                ++written;
                continue;
            }
            target = unique;
        }
        // The target may have been replaced by the unique name, so its folder is checked again.
        // The path is stored only after a successful save.
        if (QFileInfo(target).absolutePath() != root || !model->saveFile(target.toStdString()))
            continue;
        model->file = target.toStdString();
        ++written;
    }
    return written;
}

QString resolveModelFile(const QString& stored, const QString& modelsFolder, const QString& programFolder)
{
    if (stored.isEmpty())
        return QString();
    const QString slashed = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo given(slashed);
    QStringList candidates;
    if (given.isAbsolute())
        candidates << slashed;
    else if (!programFolder.isEmpty()) {
        // A relative path stays below the program's folder.
        const QString below = QDir::cleanPath(programFolder + QLatin1Char('/') + slashed);
        // cleanPath has already folded any "..", and the closing slash stops a sibling folder from
        // matching: below /opt/app, "../app2/x.vlm" becomes /opt/app2/x.vlm and is left out.
        if (below.startsWith(QDir::cleanPath(programFolder) + QLatin1Char('/')))
            candidates << below;
    }
    // Only the plain name is looked up elsewhere, so nothing outside those folders is named.
    const QString name = given.fileName();
    if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")) {
        if (!modelsFolder.isEmpty())
            candidates << modelsFolder + QLatin1Char('/') + name;
        if (!programFolder.isEmpty())
            candidates << programFolder + QStringLiteral("/models/") + name;
    }
    // The order of the candidates is the order of preference; folders do not count as a find.
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    return QString();
}

int resolveStoredModelFiles(boost::property_tree::ptree& node, const QString& modelsFolder,
                            const QString& programFolder)
{
    // The optional refers to the node's own subtree, so the paths are changed in place.
    auto list = node.get_child_optional(std::string(devset::DeviceVehicleSettings::kNodeName) +
                                        ".seabotix_gui_config.models");
    if (!list)
        return 0;
    int changed = 0;
    for (auto& entry : *list) {
        auto file = entry.second.get_child_optional("file");
        if (!file)
            continue;
        const QString stored = QString::fromStdString(file->data());
        const QString resolved = resolveModelFile(stored, modelsFolder, programFolder);
        // A path that is not found stays as stored. One that differs only in its separators is
        // rewritten and counted.
        if (!resolved.isEmpty() && resolved != stored) {
            file->data() = resolved.toStdString();
            ++changed;
        }
    }
    return changed;
}

bool deleteModelAt(devset::VehicleGuiConfig& config, std::size_t d)
{
    std::vector<devset::VellmoraModelPtr>& models = config.models;
    if (d >= models.size())
        return false;
    const auto removed = static_cast<std::int32_t>(d);
    // Parents are adjusted while the indices still refer to the old list. On deleting model 1,
    // parent 1 becomes -1, parent 3 becomes 2, and 0 and -1 stay.
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (i == d || !models[i])
            continue;
        if (models[i]->parent == removed)
            models[i]->parent = -1;
        else if (models[i]->parent > removed)
            --models[i]->parent;
    }
    models.erase(models.begin() + static_cast<std::ptrdiff_t>(d));
    // Applies the same shift to a link. A link to d goes back to index 0, which can be a real
    // model, so it is the cleared flag that shows the link is off. A shifted link keeps its name,
    // since it still means the same model.
    const auto follow = [d](std::uint32_t& index, bool& shown, std::string& name) {
        if (index == d) {
            shown = false;
            index = 0;
            name.clear();
        } else if (index > d) {
            --index;
        }
    };
    follow(config.linkedLumoraIndex, config.displayLumoraFov, config.lumoraDisplayName);
    follow(config.linkedAltimeterIndex, config.display3DSonar, config.beamDisplayName);
    follow(config.cameraIndex, config.cameraFrustum, config.cameraDisplayName);
    return true;
}

} // namespace gui::vehicle
