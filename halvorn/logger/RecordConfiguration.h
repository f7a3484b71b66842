#pragma once
// The record configuration's auxiliary files: files a device of the project
// loads from disk (a raster chart, say). At a record start they are listed in
// the configuration; when the recording ends they are copied beside its
// configuration file and archived with the set; when the set is replayed the
// settings that named them are pointed at those copies.

#include <boost/property_tree/ptree.hpp>

#include <map>
#include <string>
#include <vector>

namespace gui::recordconfig {

using Tree = boost::property_tree::ptree;
// Tree path of the setting that names a file -> the file's path on disk.
using AuxFileMap = std::map<std::string, std::string>;

// Puts "aux_files" into the project: "count", then one child per entry named
// by its index, in ascending tree path order, with "tree_path" and "file_path".
void putAuxFiles(Tree& project, const AuxFileMap& files);

// The first child named key, tried as a path at each level before the
// children's subtrees, depth first; null when there is none.
const Tree* findChildRecursive(const std::string& key, const Tree& tree);
Tree* findChildRecursive(const std::string& key, Tree& tree);

// Copies every auxiliary file the configuration file lists beside it and
// appends each copy to recorded (once). A file that is gone, is not a plain
// file, or already lies beside the configuration file is left out: the
// recorded files are removed once archived, and a user's own file must not be.
void copyAuxFiles(const std::string& configurationPath, std::vector<std::string>& recorded);

// Points each listed setting at the copy beside the configuration file, when
// the copy exists. A tree path is followed only to a setting that already
// names a file of that name, so a log set cannot rewrite other settings this
// way. A set without a list has its chart's raster setting relocated.
void relocateAuxFiles(Tree& tree, const std::string& configurationPath);

} // namespace gui::recordconfig
