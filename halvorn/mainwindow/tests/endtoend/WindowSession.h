#pragma once
// The whole window in the test's process as the program builds it (its
// device families, recording control and record and replay tool bar), over
// the real back end and a simulated imaging sonar on loopback. Run it in a
// private network namespace under an X server. Helpers find what a user sees
// (the sonar's view, toolbar and controls in the grid, the carousel's tiles)
// and keep a screenshot of every step.

// The back end's headers first: they use names that Qt's keywords would take.
#include "gui/tests/ClientFixture.h"

#include "console/DeviceController.h"
#include "sonarsim/SonarSimulator.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CTgtImg;
class QToolButton;
class QWidget;

namespace gui {
class DeviceLumora;
class LumoraToolBar;
} // namespace gui
namespace opengl {
class LumoraRenderer;
}
namespace views {
class DeviceSonarWidget;
class LumoraControls;
} // namespace views

namespace endtoend {

constexpr std::uint16_t kSonarId = 0x0321;
constexpr std::uint8_t kModelCode = 30;   // known to the program as type 14
constexpr int kSonarType = 14;
constexpr std::uint16_t kBeams = 256;   // the model's beam count

class WindowSession : public guitest::ClientFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs in SetUp once the console thread runs, before the window is built.
    virtual void beforeWindow() {}

    // Starts the simulated sonar; its status reaches the host every 100 ms.
    void startSimulatedSonar();
    void screenshot(const QString& step);
    static QString artefacts();

    // What the window shows for the sonar; null while it is not there.
    int carouselTiles() const;
    views::DeviceSonarWidget* sonarView(const gui::DeviceBasePtr& device) const;
    gui::LumoraToolBar* sonarToolBar(const gui::DeviceBasePtr& device) const;
    views::LumoraControls* sonarControls(const gui::DeviceBasePtr& device) const;
    opengl::LumoraRenderer* fanRenderer(const gui::DeviceBasePtr& device) const;

    // The ping the sonar sends by its latest ping configuration, with these samples.
    sonarsim::PingScript pingByLatestConfig(sonarsim::SampleFunction samples) const;
    // Sends the ping's datagrams spread over a few milliseconds, as a sonar
    // spreads its lines over the ping: a burst of a whole large ping would
    // overflow the host's socket buffer.
    // The ping ids follow each other from 0, as a sonar's do.
    void sendPaced(const sonarsim::PingScript& script);

    guitest::GuiWaitCheck guiWaits;   // first: it outlives the window and what the window uses
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
    std::vector<std::weak_ptr<gui::ClientNode>> clientNodes;

private:
    std::uint8_t m_nextPingId = 0;
};

// The tool button that shows one of `owner`'s actions on its tool bars; null when none does.
QToolButton* toolButtonOf(QWidget* owner, const char* actionName);

// Developer mode, as the developer gate grants it to a developer's machine, and back to a plain start.
void enterDeveloperMode();
void leaveDeveloperMode();

// A frame as the window's sonar model received it.
struct FrameDigest {
    std::uint32_t beams = 0;
    std::uint32_t ranges = 0;
    std::uint64_t checksum = 0;   // FNV-1a of the pixels
    bool operator==(const FrameDigest& other) const
    {
        return beams == other.beams && ranges == other.ranges && checksum == other.checksum;
    }
};
FrameDigest digestOf(const CTgtImg& image);

// The window pixel of a point of the fan (bearing in radians, range in
// metres) as the sonar view's camera and projection place it.
QPoint fanPixel(const views::DeviceSonarWidget& view, double bearing, double range);

} // namespace endtoend
