#pragma once
// What the sonar views ask of the window's project settings at every new
// image: whether to extract their pictures to files, and whether to collect
// training pictures for a model. Installed while the window exists.

namespace mainwindow {

void installSonarViewSources();
void removeSonarViewSources();

} // namespace mainwindow
