/*
 * Creates the panel's labels, groups, buttons and fields already parented, named and translated,
 * so a setup method only has to place them in a layout. The widget builders set the object name
 * through named() and return a raw pointer; the Qt parent passed in owns the widget. Literal texts
 * go through tr(), while infoButton() takes texts the caller has already translated.
 */
#pragma once
// Small builders shared by the files that build the sonar settings panel's
// tabs: every widget gets its object name, every text the panel's
// translation context.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <initializer_list>

namespace gui::panel_form {

inline QString tr(const char* text)
{
    return QCoreApplication::translate("DeviceLumoraProps", text);
}

// Rich text of several paragraphs.
inline QString paragraphs(std::initializer_list<QString> texts)
{
    // The texts go in as markup without escaping, so a literal < or & must already be written as
    // an entity. Qt word-wraps rich text in tool tips, unlike plain text.
    QString html = QStringLiteral("<html><head/><body>");
    for (const QString& text : texts)
        html += QStringLiteral("<p>") + text + QStringLiteral("</p>");
    return html + QStringLiteral("</body></html>");
}

inline QString bold(const char* text)
{
    return QStringLiteral("<span style=\" font-weight:600;\">") + tr(text) + QStringLiteral("</span>");
}

inline QString underlined(const char* text)
{
    return QStringLiteral("<span style=\" text-decoration: underline;\">") + tr(text) + QStringLiteral("</span>");
}

template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QLabel* label(QWidget* parent, const char* name, const char* text, int minimumWidth = 0)
{
    auto* l = named(new QLabel(tr(text), parent), name);
    if (minimumWidth > 0)
        l->setMinimumWidth(minimumWidth);
    return l;
}

inline QLabel* fixedLabel(QWidget* parent, const char* name, const char* text, int width)
{
    auto* l = named(new QLabel(tr(text), parent), name);
    // A longer translation is clipped at this width, where label() would let it grow.
    l->setFixedWidth(width);
    return l;
}

inline QGroupBox* group(QWidget* parent, const char* name, const char* title)
{
    return named(new QGroupBox(tr(title), parent), name);
}

// A container of one horizontal box with no margins.
inline QWidget* container(QWidget* parent, const char* name, const char* layoutName, QHBoxLayout** box)
{
    // The parent owns the widget and the widget owns the box. The box pointer is written without a
    // test, so it must not be null.
    auto* w = named(new QWidget(parent), name);
    *box = new QHBoxLayout(w);
    (*box)->setObjectName(QString::fromLatin1(layoutName));
    (*box)->setContentsMargins(0, 0, 0, 0);
    return w;
}

inline QToolButton* infoButton(QWidget* parent, const char* name, const QString& toolTip, const QString& text)
{
    auto* b = named(new QToolButton(parent), name);
    b->setIcon(QIcon(QStringLiteral(":/icons/appbar.information.circle.png")));
    b->setAutoRaise(true);
    b->setText(text);
    b->setToolTip(toolTip);
    return b;
}

inline QComboBox* combo(QWidget* parent, const char* name, std::initializer_list<const char*> items = {})
{
    auto* c = named(new QComboBox(parent), name);
    // Entries carry no user data, so a choice is known only by its position or its translated
    // text.
    for (const char* item : items)
        c->addItem(tr(item));
    return c;
}

inline QCheckBox* check(QWidget* parent, const char* name, const char* text)
{
    return named(new QCheckBox(tr(text), parent), name);
}

inline QLineEdit* readOnlyField(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    // Disabling blocks the user only; code can still set the text.
    e->setEnabled(false);
    return e;
}

inline void formMargins(QLayout* layout, int top, int bottom)
{
    // Left and right keep the values the layout reports now, normally the style's defaults.
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(m.left(), top, m.right(), bottom);
}


} // namespace gui::panel_form
