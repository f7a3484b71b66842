// The confirmation box, the about and support dialogs and a latitude entry on
// a private X server, driven with real mouse and key events; screenshots are
// kept under the build folder's test-artefacts.

#include "mainwindow/dialogs/AboutDialog.h"
#include "widgets/dialogs/LatLongValidator.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"
#include "mainwindow/dialogs/SupportDialog.h"

#include "application/project/ProjectSettings.h"
#include "application/project/ProjectTree.h"
#include "opengl/format/OpenGLFormat.h"
#include "application/testsupport/TypeInto.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

namespace {

// Saves the widget as a PNG; a picture of the same name is overwritten. Failures are recorded but
// do not end the test.
void keepScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/mainwindow-dialogs");
    QDir().mkpath(folder);
    // Rendered from the widget itself: the X server's copy may lag behind.
    const QImage image = widget.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(folder + "/" + name + ".png"));
}

// The null check catches a failed child lookup before rect is read. It returns from this helper
// alone, so the calling test goes on.
void clickCentre(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// The flag as it reaches the project file.
bool savedDisableFlag(const app::ProjectSettings& settings)
{
    // Saves into a new tree and reads the flag back by its path; if the path were missing, get
    // would throw.
    boost::property_tree::ptree tree = app::newProjectTree();
    settings.save(app::getProjectNode(tree));
    return app::getProjectNode(tree).get<bool>("application.display_settings.disable_change_confirmations");
}

// Shows the box window-modally, lets `act` work on it, and returns the answer.
int answer(MessageBoxWithDisable& box, const std::function<void()>& act)
{
    // -1 means not answered yet; the buttons used here have other values. The connection refers to
    // this local variable and stays on the box, so a box should go through this function once.
    int result = -1;
    QObject::connect(&box, &QDialog::finished, [&result](int r) { result = r; });
    // open returns at once, unlike exec, which would block before act could run.
    box.open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&box, 30000));
    act();
    EXPECT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 30000));
    return result;
}

TEST(ConfirmationBox, TickingDoNotShowAgainDisablesConfirmationsEvenOnNo)
{
    // The box is not handed this object, yet changes it below, so the settings must exist before
    // the box is made.
    app::ProjectSettings settings;
    ASSERT_FALSE(settings.display.disableChangeConfirmations);
    MessageBoxWithDisable box(nullptr, "Make Changes?", "Change the range to 30 m?", QMessageBox::Question);
    ASSERT_NE(box.dontShowCheckBox(), nullptr);
    EXPECT_EQ(box.dontShowCheckBox()->text(), "Do not show this again");
    EXPECT_EQ(box.windowTitle(), "Make Changes?");
    EXPECT_EQ(box.text(), "Change the range to 30 m?");
    EXPECT_EQ(box.icon(), QMessageBox::Question);
    EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No);
    const int result = answer(box, [&] {
        clickCentre(box.dontShowCheckBox());
        // The flag changes with the tick itself, while the box is still open; answering No
        // afterwards does not take it back.
        EXPECT_TRUE(settings.display.disableChangeConfirmations);
        keepScreenshot(box, "confirmation-ticked");
        clickCentre(box.button(QMessageBox::No));
    });
    EXPECT_EQ(result, QMessageBox::No);
    EXPECT_TRUE(settings.display.disableChangeConfirmations);
    EXPECT_TRUE(savedDisableFlag(settings));

    // A box shown anyway now has no check box.
    MessageBoxWithDisable later(nullptr, "Make Changes?", "Apply?", QMessageBox::Question);
    EXPECT_EQ(later.dontShowCheckBox(), nullptr);
    EXPECT_EQ(later.checkBox(), nullptr);
}

TEST(ConfirmationBox, UntickingBeforeClosingKeepsConfirmationsOn)
{
    app::ProjectSettings settings;
    MessageBoxWithDisable box(nullptr, "Make Changes?", "Apply?", QMessageBox::Question);
    const int result = answer(box, [&] {
        clickCentre(box.dontShowCheckBox());
        clickCentre(box.dontShowCheckBox());
        // Alt+Y is the usual shortcut for Yes. Where the button has no such shortcut the box is
        // still visible, and the mouse gives the same answer.
        QTest::keyClick(&box, Qt::Key_Y, Qt::AltModifier);
        if (box.isVisible())
            clickCentre(box.button(QMessageBox::Yes));
    });
    EXPECT_EQ(result, QMessageBox::Yes);
    EXPECT_FALSE(settings.display.disableChangeConfirmations);
    EXPECT_FALSE(savedDisableFlag(settings));
}

// Sets an OpenGL version for one scope and puts the previous one back at its end, even if a failed
// assertion leaves the test early. The version is shared by the whole program, so a value left
// behind would reach later tests.
class FoundVersion {
public:
    // The old numbers are read in the initialiser list, which runs before the body replaces them.
    FoundVersion(int major, int minor)
        : m_major(opengl::OpenGLFormat::getOpenGLMajorVersion()), m_minor(opengl::OpenGLFormat::getOpenGLMinorVersion())
    {
        opengl::OpenGLFormat::setFoundVersion(major, minor);
    }
    ~FoundVersion() { opengl::OpenGLFormat::setFoundVersion(m_major, m_minor); }

private:
    int m_major;
    int m_minor;
};

TEST(AboutDialog, ShowsVersionsAndHidesTheErrorIconFromOpenGL21)
{
    struct Case {
        int major, minor;
        bool iconShown;
    };
    // The pairs lie on both sides of the limit: 2.1 is accepted and 2.0 is not. 4.5 and 1.5 show
    // that a high minor number does not make up for a low major one.
    for (const Case c : {Case{4, 5, false}, Case{2, 1, false}, Case{2, 0, true}, Case{1, 5, true}}) {
        // Must precede the dialog, which reads the version in its constructor.
        FoundVersion version(c.major, c.minor);
        AboutDialog dialog;
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        EXPECT_EQ(dialog.windowTitle(), "About");
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
        // Written out in full, so it has to be changed together with HALVORN_VERSION.
        EXPECT_EQ(dialog.findChild<QLabel*>("label_Version")->text(), "Halvorn 1.10.4.4");
        EXPECT_EQ(dialog.findChild<QLabel*>("label_OpenGLVersion")->text(),
                  QString("%1.%2").arg(c.major).arg(c.minor));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 30000));
        auto* icon = dialog.findChild<QLabel*>("label_OpenGLError");
        // A child counts as visible only once its window is shown, hence the check after the wait.
        EXPECT_EQ(icon->isVisible(), c.iconShown);
        if (c.iconShown) {
            EXPECT_EQ(icon->toolTip(), "OpenGL version is insufficient to run the application.\n"
                                       "Please update your graphics drivers or contact Vellmora support.");
        }
        keepScreenshot(dialog, QString("about-%1.%2").arg(c.major).arg(c.minor));
        clickCentre(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 30000));
    }
}

TEST(SupportDialog, ShowsTheSupportContactsWithReachableLinks)
{
    SupportDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Technical Support");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.findChild<QLabel*>("label_Heading")->text(), "Technical Support");
    EXPECT_EQ(dialog.findChild<QLabel*>("label_Tel")->text(), SupportDialog::telephone());
    auto* email = dialog.findChild<QLabel*>("label_Email");
    auto* website = dialog.findChild<QLabel*>("label_Website");
    // The closing quote is part of the search, so an address with something added to its end would
    // not pass.
    EXPECT_TRUE(email->text().contains("href=\"mailto:" + SupportDialog::email() + "\""));
    EXPECT_TRUE(website->text().contains("href=\"" + SupportDialog::website() + "\""));
    for (QLabel* link : {email, website}) {
        EXPECT_TRUE(link->openExternalLinks());
        EXPECT_TRUE(link->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_TRUE(link->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
    }
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 30000));
    keepScreenshot(dialog, "support");
    // QDialog turns Escape into reject, which closes it as the Close button does.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 30000));
}

TEST(LatLongEntry, TypedSpacesBecomeTheMarksAndTheValueApplies)
{
    app::ProjectSettings settings;
    settings.coordinates.onSetLatLongDisplay(app::degreesMinutesSeconds);
    QLineEdit edit;
    LatLongValidator validator(90);
    edit.setValidator(&validator);
    double applied = 0;
    int applications = 0;
    // With a validator set, Return emits editingFinished only for acceptable input. Counting
    // successful parses therefore checks both: that the field lets the text through and that the
    // parser reads it.
    QObject::connect(&edit, &QLineEdit::editingFinished, [&] {
        applications += parseLatLongString(applied, edit.text()) ? 1 : 0;
    });
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit, 30000));
    // Each space typed at the end becomes the next mark: degree sign, minute mark, second mark.
    // The result is 12 + 30/60 + 15/3600, about 12.504167.
    EXPECT_TRUE(apptest::typeInto(&edit, "12 30 15 "));
    EXPECT_EQ(edit.text(), QString::fromUtf8("12°30'15\""));
    EXPECT_TRUE(edit.hasAcceptableInput());
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(applications, 1);
    EXPECT_NEAR(applied, 12.0 + 30.0 / 60 + 15.0 / 3600, 1e-12);
    keepScreenshot(edit, "latitude-entry");

    // What used to look valid and silently not apply now applies.
    EXPECT_TRUE(apptest::focusForKeys(&edit));
    edit.clear();
    // One space completes whole degrees; minutes and seconds may be left out.
    EXPECT_TRUE(apptest::typeInto(&edit, "-45 "));
    EXPECT_EQ(edit.text(), QString::fromUtf8("-45°"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(applications, 2);
    EXPECT_DOUBLE_EQ(applied, -45.0);

    // The form is read at the next keystroke: in degrees and minutes a
    // second mark is refused.
    settings.coordinates.onSetLatLongDisplay(app::degreesDecimalMinutes);
    EXPECT_TRUE(apptest::focusForKeys(&edit));
    edit.clear();
    // The first space becomes the degree sign. The second finds no further mark to become and is
    // refused, so the text stays as it was.
    EXPECT_TRUE(apptest::typeInto(&edit, "12  "));
    EXPECT_EQ(edit.text(), QString::fromUtf8("12°"));
}

} // namespace
