#pragma once
// What the survey-day window tests share around a recording: the device
// records of a recorded archive as the independent reader lists them, the
// file dialog answered as a user does, and how much of a widget is drawn.

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QSlider;
class QToolButton;
class QWidget;

namespace endtoend {

// How the recorder files each family's records: its node and record kind.
using RecordKey = std::pair<unsigned, unsigned>;
using RecordStreams = std::map<RecordKey, std::vector<std::uint64_t>>;

// FNV-1a (64-bit), as the reader hashes a record's bytes.
std::uint64_t fnv1a(const void* data, std::size_t length);

// The device records of a recorded archive, in file order, as the independent
// reader of the data file (HALVORN_LOGSET_READER) lists them.
RecordStreams readRecordedArchive(const QString& archive);

// The images of a recorded archive by the node that recorded them, as the
// same reader counts them (it lists no image's bytes).
std::map<unsigned, std::size_t> recordedImageCounts(const QString& archive);

// Where two runs of records first differ, for a failure's message.
std::size_t firstDifference(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b);

// For a failure's message: the replayed run's length and where its first and
// last few records stand in the recorded run ("-" for one that is not there).
std::string replayedAgainst(const std::vector<std::uint64_t>& replayed, const std::vector<std::uint64_t>& recorded);

// A replay plays as soon as it opens, and its Play button shows so once the
// recorder's file list is in, with the record count that Play goes by. Then
// Play is clicked twice, pausing and playing on: the replay goes on from where
// it stood, nothing shown twice or left out.
void pauseAndPlayOnceLoaded(QToolButton* play, QSlider* slider);

// Names the file in the next file dialog and clicks its accepting button (Open
// or Save); a dialog still open half a minute later is cancelled, so that it
// fails the test instead of holding it.
void answerNextFileDialog(QWidget* parent, const QString& path, const QString& shot);

// The share of a widget's pixels that stand out from its most common colour: text or a trace drawn on it.
double inkShare(QWidget* widget);

// The share of pixels that differ clearly between two pictures of a view (the later one
// brought to the earlier one's size, should the grid have been laid out again in between).
double changedShare(const QImage& before, const QImage& later);

} // namespace endtoend
