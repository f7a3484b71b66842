#pragma once
// What a user does in the window's device manager, by real mouse and key
// events: a device added from the add-device table, a port path typed into
// the shown panel's port box. Each reports why it could not be done.

#include "framework/base/DeviceBase.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <string>

class MainWindow;
class QComboBox;

namespace views {
class ViewFrame;
}

namespace endtoend {

// The newest device of that type in the window's device list; null when none.
gui::DeviceBasePtr deviceOfType(const MainWindow& window, int type);

// The manager's Add button, then a double click on the type's cell of the
// add-device table (scrolled to first). `shot` is called once the cell shows.
::testing::AssertionResult addFromTable(MainWindow& window, int type, gui::DeviceBasePtr& added,
                                        const std::function<void()>& shot);

// A click on the device's entry in the manager's device tree, which shows its panel.
::testing::AssertionResult showPanelOf(const MainWindow& window, const gui::DeviceBasePtr& device);

// A click on the tab of that title on the panel the device manager shows.
::testing::AssertionResult showTab(const MainWindow& window, const QString& title);

// The box of that name on the panel the device manager shows; null when none shows.
QComboBox* shownBox(const MainWindow& window, const char* name);

// Types `path` into the shown panel's port box `boxName`, confirmed with Return.
::testing::AssertionResult typePort(const MainWindow& window, const char* boxName, const std::string& path);

// Steps the shown panel's box `boxName` with the keyboard to the entry containing `text`.
::testing::AssertionResult chooseEntry(const MainWindow& window, const char* boxName, const QString& text);

// Saves the window's project to `path` with the Projects menu's Save As and
// its file dialog, whose picture goes to `shot`; waits until the file's XML
// part is written.
::testing::AssertionResult saveProjectAs(MainWindow& window, const QString& path, const QString& shot);

// Opens the project at `path` with the Projects menu's Open Project and its
// file dialog, whose picture goes to `shot`, not saving the project in use;
// returns once the window has taken it as its project.
::testing::AssertionResult openProject(MainWindow& window, const QString& path, const QString& shot);

// The device's icon from the carousel dragged onto the middle of the frame
// (the carousel's own drag data); answers whether the drop was taken.
bool dropIconOn(views::ViewFrame* frame, int type, int id);

} // namespace endtoend
