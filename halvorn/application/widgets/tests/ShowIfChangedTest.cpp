#include "application/widgets/ShowIfChanged.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace {

using namespace app;

// Counts the events of one type an object receives.
class EventCount : public QObject {
public:
    EventCount(QObject* watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

// A shown window with one readout of each kind, laid out as the views lay
// theirs, so a set that re-measures a widget asks its window for a new layout.
struct Readouts {
    Readouts()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{label, edit, text, button, readout, bar})
            layout->addWidget(w);
        // A readout as the views have them: read-only, no buttons.
        readout->setReadOnly(true);
        readout->setButtonSymbols(QAbstractSpinBox::NoButtons);
        readout->setRange(-1000.0, 1000.0);
        bar->setValue(0);   // a reading's bar, at its minimum until a reading comes
        window.show();
        QCoreApplication::processEvents();
    }
    QWidget window;
    QLabel* label = new QLabel;
    QLineEdit* edit = new QLineEdit;
    QPlainTextEdit* text = new QPlainTextEdit;
    QToolButton* button = new QToolButton;
    QDoubleSpinBox* readout = new QDoubleSpinBox;
    QProgressBar* bar = new QProgressBar;
    // Icons are compared by identity: these stand for icons a view keeps.
    QIcon first = QIcon(QPixmap(8, 8));
    QIcon second = QIcon(QPixmap(8, 8));
    QPixmap small = QPixmap(8, 8);
    QPixmap large = QPixmap(16, 16);
};

// One setter: what it sets (the value by number: 0 is the widget's own empty
// one), what Qt does when it sets it and what the widget shows.
struct Case {
    const char* name;
    std::function<bool(Readouts&, int)> set;
    // The work Qt did since the last call: events, signals, a cursor sent home.
    std::function<std::function<int()>(Readouts&)> watch;
    std::function<bool(Readouts&, int)> shows;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

QString textOf(int value) { return value == 0 ? QString() : QStringLiteral("reading %1").arg(value); }

std::function<int()> events(QObject* watched, QEvent::Type type)
{
    auto counter = std::make_shared<EventCount>(watched, type);
    return [counter] {
        QCoreApplication::processEvents();
        return std::exchange(counter->count, 0);
    };
}

const Case kCases[] = {
    {"style sheet",
     [](Readouts& r, int v) { return setStyleSheetIfChanged(r.label, v ? QStringLiteral("color: #%1;").arg(v * 111) : QString()); },
     [](Readouts& r) { return events(r.label, QEvent::StyleChange); },
     [](Readouts& r, int v) { return r.label->styleSheet() == (v ? QStringLiteral("color: #%1;").arg(v * 111) : QString()); }},
    {"tool tip", [](Readouts& r, int v) { return setToolTipIfChanged(r.label, textOf(v)); },
     [](Readouts& r) { return events(r.label, QEvent::ToolTipChange); },
     [](Readouts& r, int v) { return r.label->toolTip() == textOf(v); }},
    {"line edit text",
     [](Readouts& r, int v) { return setTextIfChanged(r.edit, textOf(v)); },
     [](Readouts& r) {
         // Qt's own set puts the cursor at the end, even for the text shown:
         // left at the start, it tells a set that changed nothing.
         r.edit->setCursorPosition(0);
         auto spy = std::make_shared<QSignalSpy>(r.edit, &QLineEdit::textChanged);
         return std::function<int()>([&r, spy] {
             const int work = spy->count() + (r.edit->cursorPosition() != 0 ? 1 : 0);
             spy->clear();
             r.edit->setCursorPosition(0);
             return work;
         });
     },
     [](Readouts& r, int v) { return r.edit->text() == textOf(v); }},
    {"plain text",
     [](Readouts& r, int v) { return setPlainTextIfChanged(r.text, textOf(v)); },
     [](Readouts& r) {
         auto spy = std::make_shared<QSignalSpy>(r.text, &QPlainTextEdit::textChanged);
         return std::function<int()>([spy] {
             const int n = spy->count();
             spy->clear();
             return n;
         });
     },
     [](Readouts& r, int v) { return r.text->toPlainText() == textOf(v); }},
    {"icon",
     [](Readouts& r, int v) { return setIconIfChanged(r.button, v == 0 ? QIcon() : v == 1 ? r.first : r.second); },
     [](Readouts& r) { return events(&r.window, QEvent::LayoutRequest); },
     [](Readouts& r, int v) {
         return v == 0 ? r.button->icon().isNull() : r.button->icon().cacheKey() == (v == 1 ? r.first : r.second).cacheKey();
     }},
    {"picture",
     [](Readouts& r, int v) { return setPixmapIfChanged(r.label, v == 0 ? QPixmap() : v == 1 ? r.small : r.large); },
     [](Readouts& r) { return events(&r.window, QEvent::LayoutRequest); },
     [](Readouts& r, int v) {
         const QPixmap shown = r.label->pixmap(Qt::ReturnByValue);
         return v == 0 ? shown.isNull() : shown.cacheKey() == (v == 1 ? r.small : r.large).cacheKey();
     }},
    {"spin box value",
     // The box keeps two decimals: 1.25 and 1.2501 are the same value to it.
     [](Readouts& r, int v) { return setValueIfChanged(r.readout, v * 1.25 + (v == 1 ? 0.0001 : 0.0)); },
     [](Readouts& r) { return events(r.readout, QEvent::Paint); },
     [](Readouts& r, int v) { return r.readout->value() == v * 1.25 && r.readout->text() == QString::number(v * 1.25, 'f', 2); }},
    {"bar value",
     [](Readouts& r, int v) { return setBarValueIfChanged(r.bar, v * 30); },
     [](Readouts& r) { return events(r.bar, QEvent::Paint); },
     [](Readouts& r, int v) { return r.bar->value() == v * 30; }},
};

class ShowIfChanged : public ::testing::TestWithParam<Case> {};

TEST_P(ShowIfChanged, SetsOnlyWhatDiffersFromWhatTheWidgetShows)
{
    const Case& c = GetParam();
    Readouts r;
    const std::function<int()> work = c.watch(r);

    // A fresh widget already shows the empty value.
    EXPECT_FALSE(c.set(r, 0));
    EXPECT_EQ(work(), 0);

    EXPECT_TRUE(c.set(r, 1));
    EXPECT_GT(work(), 0);
    EXPECT_TRUE(c.shows(r, 1));

    // The same reading again: nothing set, no work for Qt, the same shown.
    EXPECT_FALSE(c.set(r, 1));
    EXPECT_FALSE(c.set(r, 1));
    EXPECT_EQ(work(), 0);
    EXPECT_TRUE(c.shows(r, 1));

    // A changed reading is shown at once, and so is a return to the empty value.
    EXPECT_TRUE(c.set(r, 2));
    EXPECT_GT(work(), 0);
    EXPECT_TRUE(c.shows(r, 2));
    EXPECT_TRUE(c.set(r, 0));
    EXPECT_GT(work(), 0);
    EXPECT_TRUE(c.shows(r, 0));
}

INSTANTIATE_TEST_SUITE_P(Setters, ShowIfChanged, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

// A bar's new value is painted with the window's next paint, not there and
// then as QProgressBar's own set does: the set itself paints nothing.
TEST(ShowIfChangedBar, ANewValueIsPaintedLaterNotWhileItIsSet)
{
    Readouts r;
    EventCount paints(r.bar, QEvent::Paint);
    QCoreApplication::processEvents();
    paints.count = 0;
    r.bar->setValue(20);
    EXPECT_GT(paints.count, 0) << "Qt's own set paints at once";
    paints.count = 0;
    EXPECT_TRUE(setBarValueIfChanged(r.bar, 60));
    EXPECT_EQ(paints.count, 0) << "painted while it was set";
    EXPECT_TRUE(r.bar->updatesEnabled());
    QCoreApplication::processEvents();
    EXPECT_GT(paints.count, 0) << "never painted";
    EXPECT_EQ(r.bar->value(), 60);
}

// The icon a view builds anew for every reading is another icon: the views
// keep theirs, and a new one is set even though it draws the same.
TEST(ShowIfChangedIcon, AnIconBuiltAgainIsSet)
{
    Readouts r;
    const QPixmap pixmap(8, 8);
    EXPECT_TRUE(setIconIfChanged(r.button, QIcon(pixmap)));
    EXPECT_TRUE(setIconIfChanged(r.button, QIcon(pixmap)));
    const QIcon kept = r.button->icon();
    EXPECT_FALSE(setIconIfChanged(r.button, kept));
}

} // namespace
