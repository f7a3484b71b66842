/*
 * Inline helpers create form widgets, give each its object name and starting state, and return
 * them to the caller with the parent owning them. The others answer questions for the form:
 * whether to confirm a change, which coordinate settings apply and which source a combo shows.
 * Those that read the project settings fetch the instance at each call and have a fallback for
 * when no project exists.
 */
#pragma once
// What the files of the positioning system's panel share to build and fill
// its form: widget makers, the confirmation box and the project's coordinate
// settings.

#include "framework/base/DeviceBase.h"
#include "devices/positioning/records/NavRecords.h"
#include "widgets/dialogs/MessageBoxWithDisable.h"

#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "application/widgets/NoSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include <string>

namespace gui {
namespace navprops {


using Hub = positioning::WayholdUserCfg;
constexpr int kLengthKind = units::length;
constexpr int kSpeedKind = units::speed;
const char* const kApplyStyle = "QPushButton{border:2px solid #00ff00;}";
const char* const kHubFilter = "UserBB Config File (*.UserBBCfg)";
const char* const kWarningIcon = ":/icons/alerts/warning.png";
constexpr int kRawLines = 20;

template <typename W>
inline W* named(W* widget, const char* name)
{
    // The object name is the key by which findChild finds the widget. Returning the same pointer
    // type lets the makers wrap a new expression.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QComboBox* combo(QWidget* parent, const char* name, int items)
{
    auto* box = named(new QComboBox(parent), name);
    // The items start blank so that texts can be set by index later. Qt makes the first item added
    // current, so the index is 0, or -1 when no items are asked for.
    for (int i = 0; i < items; ++i)
        box->addItem(QString());
    return box;
}

inline QCheckBox* check(QWidget* parent, const char* name, bool checked = false)
{
    auto* box = named(new QCheckBox(parent), name);
    box->setChecked(checked);
    return box;
}

inline QLabel* label(QWidget* parent, const char* name) { return named(new QLabel(parent), name); }

inline QLineEdit* readOnly(QWidget* parent, const char* name, bool enabled)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    edit->setEnabled(enabled);
    return edit;
}

inline QDoubleSpinBox* doubleSpin(QWidget* parent, const char* name, double min, double max, double step, int decimals,
                           double value)
{
    auto* box = named(new QDoubleSpinBox(parent), name);
    // Range and decimals are set before the value, because setValue clamps and rounds to them.
    // With Qt's default maximum of 99.99, a value of 250 would be cut down.
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    box->setValue(value);
    return box;
}

inline QPushButton* applyButton(QWidget* parent, const char* name)
{
    auto* b = named(new QPushButton(parent), name);
    b->setEnabled(false);
    b->setFixedSize(80, 23);
    return b;
}

inline bool changeConfirmationsDisabled()
{
    const app::ProjectSettings* settings = app::ProjectSettings::instance();
    // Without a project the answer is false, so the question is still asked.
    return settings && settings->display.disableChangeConfirmations;
}

inline bool confirmWithDisable(QWidget* parent, const QString& title, const QString& text)
{
    MessageBoxWithDisable box(parent, title, text, QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Any result other than Yes counts as a refusal.
    return box.exec() == QMessageBox::Yes;
}

inline int ellipsoid()
{
    const auto project = app::ProjectSettings::instance();
    return project ? static_cast<int>(project->coordinates.ellipsoid) : static_cast<int>(app::CEllipsoid::WGS84);
}

inline int latLongForm()
{
    const auto project = app::ProjectSettings::instance();
    return project ? static_cast<int>(project->coordinates.latLongDisplay) : 0;
}

// The label suffix of an entry, or the whole text when it has none.
inline QString sourceName(const DeviceBase& any, const QString& text)
{
    const QString suffix = any.labelSuffix(text);
    return suffix.isEmpty() ? text : suffix;
}

// Selects the item whose text equals the name (signals blocked); true when
// the combo then shows item 1 or more, or the name is "None".
inline bool selectSourceInCombo(QComboBox* box, const std::string& name)
{
    // findText gives -1 for an unknown name, and the combo then keeps its selection.
    const int index = box->findText(QString::fromStdString(name));
    if (index >= 0)
        app::setCurrentIndexNoSignals(box, index);
    return box->currentIndex() >= 1 || name == "None";
}


} // namespace navprops
} // namespace gui
