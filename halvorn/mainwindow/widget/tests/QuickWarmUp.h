#pragma once
// A QQuickWidget's first scene sets up the GL driver's offscreen rendering,
// whose one-time blocks keep no frame pointers (see SystemLibraryWarmUp.h).
// Tests that show QML scenes run that set-up once, untracked, before their
// own widgets are made; what they allocate afterwards is tracked as usual.
#include <QQuickWidget>
#include <QTest>
#include <QUrl>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace mainwindow::test {

inline void warmUpQuickUntracked()
{
    static bool done = false;
    if (done)
        return;
    done = true;
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler untracked;
#endif
    QQuickWidget scene;
    scene.setResizeMode(QQuickWidget::SizeRootObjectToView);
    scene.setSource(QUrl(QStringLiteral("qrc:/images/layout/statuswidget.qml")));
    scene.resize(64, 20);
    scene.show();
    if (QTest::qWaitForWindowExposed(&scene))
        scene.grabFramebuffer();
}

} // namespace mainwindow::test
