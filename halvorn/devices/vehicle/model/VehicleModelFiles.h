#pragma once
// The vehicle's model list as it comes from files and projects: parent
// indices that name no model or close a cycle are refused (the model becomes
// a root), and models embedded in an old project are written out as files,
// each under a plain file name inside the models folder and nowhere else.

#include "devicesettings/VehicleSettings.h"
#include "devicesettings/VellmoraModel.h"

#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <vector>

namespace gui::vehicle {

// Makes a root of every model whose parent is out of range or whose parent
// chain comes back to a model already on it. Returns how many were changed.
int refuseBadParents(std::vector<devset::VellmoraModelPtr>& models);

// A model name reduced to a plain file name: no folders, no "." or "..", no
// control or path characters, at most kMaxFileNameLength characters; "MODEL"
// when nothing is left.
constexpr int kMaxFileNameLength = 100;
QString plainFileName(const QString& name);

// Writes every model with arrays but no file into folder as
// "<plain name>.vlm" (another file of that name gets a unique name beside it;
// the same content is taken as it is) and gives it that path. A model that
// cannot be written keeps its arrays and its empty path. Returns how many
// models were given a file.
int writeEmbeddedModels(std::vector<devset::VellmoraModelPtr>& models, const QString& folder);

// Where a model file stored in a project is found now: the stored path when
// it names a file (a relative one taken below the program's folder), else a
// file of its name in the models folder or in the program's shipped models.
// Empty when none of them exists.
QString resolveModelFile(const QString& stored, const QString& modelsFolder, const QString& programFolder);

// The same for every model's "file" key of a vehicle's settings node; a
// path that resolves replaces the stored one. Returns how many changed.
int resolveStoredModelFiles(boost::property_tree::ptree& node, const QString& modelsFolder,
                            const QString& programFolder);

// Removes model d from the configuration: its children become roots, later
// parents and the field-of-view, beam and camera links follow the models
// moving up; a link to d itself is switched off and cleared. False when
// there is no model d.
bool deleteModelAt(devset::VehicleGuiConfig& config, std::size_t d);

} // namespace gui::vehicle
