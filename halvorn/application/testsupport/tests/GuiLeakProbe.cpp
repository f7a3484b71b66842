// A GUI test program that leaks on purpose, once from a test's body and once
// from a mouse handler reached through the X server's event dispatch. The
// check beside it runs it under the GUI test runner and expects both leaks
// reported: what the runner hides of the system libraries must never hide
// the program's own.

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Kept out of line so that the report names them.
__attribute__((noinline)) void* leakFromTestBody()
{
    return new char[48];
}

__attribute__((noinline)) void leakFromClickHandler()
{
    void* volatile lost = new char[80];
    lost = nullptr;
    (void)lost;
}

} // namespace

TEST(GuiLeakProbe, LeaksFromItsOwnCode)
{
    void* volatile lost = leakFromTestBody();
    lost = nullptr;
    (void)lost;

    QPushButton button(QStringLiteral("leak"));
    QObject::connect(&button, &QPushButton::clicked, [] { leakFromClickHandler(); });
    button.resize(120, 40);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    bool clicked = false;
    QObject::connect(&button, &QPushButton::clicked, [&] { clicked = true; });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(clicked);
}
