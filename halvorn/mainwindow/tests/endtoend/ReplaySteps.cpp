/*
 * Turns a recorded archive into data a test can compare, and works the replay's widgets as a user
 * would. Both archive functions run the same Python reader to its end and parse its standard
 * output; when it fails they record a test failure and return an empty map. Digests from one of
 * them can be held against fnv1a results, and the comparison helpers put the outcome into words.
 * The dialog helper returns at once and does its work from a timer, so it has to be called before
 * the dialog opens. The pixel helpers compare greys and return shares from 0 to 1.
 */
#include "ReplaySteps.h"
#include "ShotLater.h"

#include "framework/controller/tests/ShellWiring.h"

#include <gtest/gtest.h>

#include <iostream>

#include <QApplication>
#include <QColor>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QSlider>
#include <QToolButton>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

namespace endtoend {

std::uint64_t fnv1a(const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t hash = 14695981039346656037ull;
    // The byte goes in before the multiplication, which is what makes this FNV-1a and not FNV-1.
    // The product wraps modulo 2^64, as the hash intends, and a length of 0 returns the starting
    // value without touching data.
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

RecordStreams readRecordedArchive(const QString& archive)
{
    QProcess reader;
    reader.start(QStringLiteral("python3"),
                 {QStringLiteral(HALVORN_LOGSET_READER), QStringLiteral("--records"), archive});
    RecordStreams streams;
    // The wait also returns false when python3 cannot be started. ADD_FAILURE is used because the
    // fatal ASSERT macros need a function returning void.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        ADD_FAILURE() << "the reader failed: " << reader.readAllStandardError().toStdString();
        return streams;
    }
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        // A record line is node, kind and hexadecimal digest. Lines with another number of words
        // are passed over, among them the empty piece after the last newline.
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != 3)
            continue;
        bool ok = false;
        const std::uint64_t digest = words[2].toULongLong(&ok, 16);
        EXPECT_TRUE(ok) << line.toStdString();
        streams[{words[0].toUInt(), words[1].toUInt()}].push_back(digest);
    }
    return streams;
}

std::map<unsigned, std::size_t> recordedImageCounts(const QString& archive)
{
    QProcess reader;
    reader.start(QStringLiteral("python3"), {QStringLiteral(HALVORN_LOGSET_READER), archive});
    std::map<unsigned, std::size_t> images;
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        ADD_FAILURE() << "the reader failed: " << reader.readAllStandardError().toStdString();
        return images;
    }
    // "records ... images node=N ... statuses ...": the words between "images" and the next section.
    const QList<QByteArray> words = reader.readAllStandardOutput().simplified().split(' ');
    // A word without "=" opens a section and closes the one before. From "records 1=9 images 31=4
    // statuses 31=7" only 31=4 is kept, giving {31: 4}.
    bool inImages = false;
    for (const QByteArray& word : words) {
        if (!word.contains('=')) {
            inImages = word == "images";
            continue;
        }
        if (!inImages)
            continue;
        const QList<QByteArray> parts = word.split('=');
        bool nodeOk = false, countOk = false;
        // value() gives an empty array when a part is absent, so "31=" fails the conversion and is
        // reported, not stored.
        const unsigned node = parts.value(0).toUInt(&nodeOk);
        const std::size_t count = parts.value(1).toULongLong(&countOk);
        EXPECT_TRUE(nodeOk && countOk) << word.toStdString();
        if (nodeOk && countOk)
            images[node] = count;
    }
    return images;
}

void answerNextFileDialog(QWidget* parent, const QString& path, const QString& shot)
{
    // The parent owns the timer, which therefore dies with it if no dialog ever comes.
    auto* watcher = new QTimer(parent);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto clicked = std::make_shared<bool>(false);
    QObject::connect(watcher, &QTimer::timeout, watcher, [watcher, path, shot, clock, clicked] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            // No visible dialog means two things: before the click it has yet to open, after the
            // click it has closed and the watcher is done.
            if (*clicked) {
                watcher->stop();
                watcher->deleteLater();
            }
            return;
        }
        // Measured from the call, not from the dialog's opening. It stands before the check of the
        // click so that a dialog that stays open after its button was clicked is cancelled too.
        if (clock->elapsed() > 30000) {
            dialog->reject();
            return;
        }
        if (*clicked)
            return;
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QAbstractButton* accept = nullptr;
        for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                accept = button;
        // Without the button box or its accepting button, the next tick tries again until the time
        // limit.
        if (!accept)
            return;
        *clicked = true;
        // The flag is set first, so a tick that arrives while the steps below run cannot click a
        // second time.
        dialog->selectFile(path);
        saveShotLater(dialog, shot);
        QTest::mouseClick(accept, Qt::LeftButton);
    });
    watcher->start(20);
}

std::size_t firstDifference(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b)
{
    // When one run is the start of the other, the result is the shorter length: {5, 6} against {5,
    // 6, 7} gives 2. Equal runs give their common length.
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

void pauseAndPlayOnceLoaded(QToolButton* play, QSlider* slider)
{
    // Waiting comes first because a click on an unchecked Play would start the replay, not pause
    // it. A failed assertion leaves only this function; the caller carries on.
    ASSERT_TRUE(devicestest::processUntil([&] { return play->isChecked(); }))
        << "the replay's Play never showed it playing; at " << slider->value() << " of " << slider->maximum();
    // On a busy machine Play can show the replay playing only after its last
    // frame: nothing is left to pause, and the pass goes on to its records.
    if (slider->value() >= slider->maximum()) {
        std::cout << "The replay reached its end before Play showed it playing: pause and play are not tried in this pass"
                  << std::endl;
        return;
    }
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_FALSE(play->isChecked());
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(play->isChecked());
}

std::string replayedAgainst(const std::vector<std::uint64_t>& replayed, const std::vector<std::uint64_t>& recorded)
{
    const auto where = [&](std::size_t i) {
        // A digest that occurs more than once is given the position of its first occurrence.
        const auto at = std::find(recorded.begin(), recorded.end(), replayed[i]);
        return at == recorded.end() ? std::string("-") : std::to_string(at - recorded.begin());
    };
    std::string text = std::to_string(replayed.size()) + " replayed of " + std::to_string(recorded.size()) +
                       ", the first difference at " + std::to_string(firstDifference(replayed, recorded)) +
                       "; the replayed records stand at";
    constexpr std::size_t kShown = 3;
    for (std::size_t i = 0; i < replayed.size(); ++i) {
        // With 10 replayed records, 0 to 2 are listed, then i jumps to 7 and 7 to 9 follow. Up to
        // 6 are listed in full; from 7 on the jump lands past kShown, so it happens once.
        if (i == kShown && replayed.size() > 2 * kShown) {
            text += " ...";
            i = replayed.size() - kShown;
        }
        text += " " + where(i);
    }
    return text + " of the recorded run";
}

double inkShare(QWidget* widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++colours[image.pixel(x, y)];
    if (colours.empty())
        return 0.0;
    // Of equally common colours the one with the lowest value is taken, as the map is ordered by
    // colour.
    const QRgb ground = std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += std::abs(qGray(image.pixel(x, y)) - qGray(ground)) > 96;
    return double(ink) / (image.width() * image.height());
}

double changedShare(const QImage& before, const QImage& later)
{
    if (before.isNull() || later.isNull())
        return 0.0;
    // Both images must have one size, since the loops read the same coordinates in each; scaled()
    // stretches without keeping the proportions.
    const QImage after = later.size() == before.size() ? later : later.scaled(before.size());
    int changed = 0;
    // A grey that moves from 100 to 148 does not count, one that moves to 149 does.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            changed += std::abs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))) > 48;
    return double(changed) / (before.width() * before.height());
}

} // namespace endtoend
