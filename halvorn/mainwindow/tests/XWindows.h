#pragma once
// Top-level windows of the test's private X server as another program sees
// them: their titles and sizes, and a close request as a window manager sends
// it. For tests that drive the real program as a child process.

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace xtest {

struct TopWindow {
    std::uint32_t id = 0;
    QString title;
    QRect geometry;
    bool viewable = false;
};

// The viewable top-level windows that carry a title.
std::vector<TopWindow> topWindows();

// Sends the window the window manager's close request (WM_DELETE_WINDOW).
bool requestClose(std::uint32_t window);

// What the window shows on the screen now; a null image when it cannot be read.
QImage grab(std::uint32_t window);

} // namespace xtest
