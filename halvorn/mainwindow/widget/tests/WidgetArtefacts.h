#pragma once
// Where the widget tests keep screenshots of what they showed.
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace mainwindow::test {

inline QString artefactFolder()
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/mainwindow-widget");
    QDir().mkpath(folder);
    return folder;
}

// A picture of the shown top-level widget as the X server has it.
inline bool saveScreenshot(QWidget* window, const QString& name)
{
    QScreen* screen = window->windowHandle() ? window->windowHandle()->screen() : nullptr;
    if (!screen)
        return false;
    const QImage image = screen->grabWindow(window->winId()).toImage();
    return !image.isNull() && image.save(artefactFolder() + "/" + name + ".png");
}

} // namespace mainwindow::test
