#pragma once
// Names the recording control gives the files around a finished log set.

#include <QDateTime>
#include <QString>

#include <string>
#include <vector>

namespace gui {

// The archive a recording's files go into: "log_<n>.vqf" beside its
// description for a data file "data_<n>.dat", else "log_<date and time>.vqf"
// beside the first listed file with an absolute path.
QString logSetName(const std::vector<std::string>& files, const QDateTime& localNow);

// The settings snapshot beside the log set: settings_HHmmss.xml.
QString settingsSnapshotPath(const QString& setName, const QDateTime& localNow);

} // namespace gui
