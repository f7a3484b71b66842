/*
 * Makes widgets that are already named, parented and in their starting state, so that form code
 * can create and store one in a single expression. The index of a rate combo leads back to a
 * number through a parallel table. The two confirmation helpers keep no state between calls.
 */
#pragma once
// What the files of the acoustic modem's panel share to build and fill its
// form: the rates, colours and widget makers, and the confirmation box.

#include "devices/positioning/modem/ModemRecords.h"
#include "widgets/ColourButton.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"

#include "application/project/ProjectSettings.h"

#include <QColor>
#include <QComboBox>
#include <QIcon>
#include <QMessageBox>
#include <QString>
#include <QToolButton>

namespace gui {
namespace modemprops {


using Cfg = positioning::ModemUserCfg;

const char* const kRates[] = {"4800", "9600", "19200", "38400", "57600"};
// Parallel to kRates: index i of a rate combo stands for kRateValues[i], so index 4 is 57600.
// Extend or reorder both arrays together.
const int kRateValues[] = {4800, 9600, 19200, 38400, 57600};
constexpr int kFindWaitMs = 200;
constexpr int kRawLines = 20;
const QColor kGreen(0, 143, 0);
const QColor kRed(143, 0, 0);
const QColor kGrey(127, 127, 127);
const char* const kApplyStyle = "QPushButton{border:2px solid #00ff00;}";
const char* const kUserBBFilter = "UserBB Config File (*.UserBBCfg)";

template <typename W>
inline W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QComboBox* rateCombo(QWidget* parent, const char* name)
{
    auto* box = named(new QComboBox(parent), name);
    for (const char* r : kRates)
        box->addItem(QString::fromLatin1(r));
    return box;
}

inline QToolButton* textToolButton(QWidget* parent, const char* name, const char* icon)
{
    auto* b = named(new QToolButton(parent), name);
    // A null icon name gives a button with text only, as the reboot button in buildForm uses.
    if (icon)
        b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

inline widgets::ColourButton* lamp(QWidget* parent, const char* name)
{
    auto* l = named(new widgets::ColourButton(parent), name);
    l->setEnabled(false);
    l->setColour(kGrey);
    return l;
}

inline bool confirmWithDisable(QWidget* parent, const QString& title, const QString& text)
{
    MessageBoxWithDisable box(parent, title, text, QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Any result other than Yes counts as a refusal.
    return box.exec() == QMessageBox::Yes;
}

inline bool changeConfirmationsDisabled()
{
    // Without a settings instance the answer is false, so confirmations stay on.
    const app::ProjectSettings* settings = app::ProjectSettings::instance();
    return settings && settings->display.disableChangeConfirmations;
}


} // namespace modemprops
} // namespace gui
