#pragma once
// Drives a sonar settings panel as an operator would: real clicks on check
// boxes and group titles, keyboard choices in combos, typed values.

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "application/units/AppUnits.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/status/HostAdapters.h"
#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace gui::paneltest {

using ModeFlag = devicestest::ScopedRunMode;

// Keeps the process-wide unit system for one test.
class ScopedUnitSystem {
public:
    explicit ScopedUnitSystem(units::UnitSystem system) : m_saved(AppUnits::instance()->system())
    {
        AppUnits::instance()->onSetUnitSystem(system);
    }
    ~ScopedUnitSystem() { AppUnits::instance()->onSetUnitSystem(m_saved); }

private:
    units::UnitSystem m_saved;
};

inline std::shared_ptr<DeviceLumora> modelOfType(int type, std::uint32_t id = 7)
{
    auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type));
    model->setDeviceID(id);
    return model;
}

// This computer as the sonar address checks see it: one adapter, 10.0.0.1/24.
class OneHostAdapter : public lumora::HostAdapters {
public:
    std::vector<lumora::HostAdapterAddress> addresses() override { return {{0x0A000001u, 0xFFFFFF00u, false}}; }
};

// The model hears its sonar: alive, pinging, at 10.0.0.40/24 and reporting
// to this computer (the address editors open only for such a sonar).
inline void reportLive(DeviceLumora& model)
{
    model.links().setHostAdapters(std::make_unique<OneHostAdapter>());
    model.getStatus().onSetAlive(true);
    model.getStatus().stopAliveTimer();
    model.getStatus().setTransmitting(true);
    const int type = model.deviceType();
    const int code = type == 14 ? 30 : type == 15 ? 31 : type == 16 ? 33 : type == 41 ? 29 : 0;
    VQF::LumoraStatusRecord r;
    r.typeWord = std::uint16_t(code << 8);
    r.sonarId = std::uint16_t(model.getDeviceID());
    r.packetWords[7] = 0x0A000028u;   // first octet high, as records carry it
    r.packetWords[8] = 0x0A000001u;
    r.packetWords[9] = 0xFFFFFF00u;
    r.statusFlags = 0x8001;           // VDSL, status broadcast on
    model.onSetLumoraStatus(r);
}

struct Panel {
    explicit Panel(std::shared_ptr<DeviceLumora> device) : model(std::move(device)), panel(model)
    {
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    template <typename W>
    W* find(const char* name)
    {
        W* widget = panel.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Brings the tab holding a control to the front, as the operator would.
    void showTabOf(QWidget* widget)
    {
        QTabWidget* tabs = panel.form().tabWidget;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->isAncestorOf(widget))
                tabs->setCurrentIndex(i);
    }
    // A left click on a check box's indicator, or a plain click when the
    // form keeps the box off screen for this model.
    void click(QAbstractButton* button)
    {
        showTabOf(button);
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        else
            button->click();
    }
    // Picks an entry with the keyboard: focus, then Home and Down.
    void choose(QComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        showTabOf(combo);
        if (!combo->isVisible()) {
            combo->setCurrentIndex(index);
            return;
        }
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), index);
    }
    // A click on the check box in a checkable group box's title.
    void clickTitle(QGroupBox* group)
    {
        showTabOf(group);
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.state |= group->isChecked() ? QStyle::State_On : QStyle::State_Off;
        const QRect box =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
        QTest::mouseClick(group, Qt::LeftButton, {}, box.center());
    }
    void type(QAbstractSpinBox* box, const QString& text)
    {
        showTabOf(box);
        EXPECT_TRUE(apptest::focusForKeys(box));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_TRUE(apptest::typeInto(box, text));
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Replaces a line edit's text and presses Return (editing finished).
    void typeLine(QLineEdit* edit, const QString& text)
    {
        showTabOf(edit);
        EXPECT_TRUE(apptest::focusForKeys(edit));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_TRUE(apptest::typeInto(edit, text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Clicks a colour button and picks `colour` in the colour dialog it opens.
    void chooseColour(QWidget* button, const QColor& colour)
    {
        showTabOf(button);
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->setCurrentColor(colour);
            dialog->accept();
            answered = true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(answered) << "no colour dialog opened";
    }
    // The panel as shown, kept as a test artefact for a person to look at.
    void screenshot(const QString& name)
    {
        QDir().mkpath(HALVORN_TEST_ARTEFACTS "/lumora");
        EXPECT_TRUE(panel.grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora/") + name + ".png")) << name.toStdString();
    }

    std::shared_ptr<DeviceLumora> model;
    DeviceLumoraProps panel;
};

} // namespace gui::paneltest
