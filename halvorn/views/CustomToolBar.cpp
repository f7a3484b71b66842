/*
 * Finds Qt's overflow button once, at construction, then renames and restyles it on each change of
 * orientation.
 */
#include "views/CustomToolBar.h"

#include <QFont>
#include <QToolButton>

CustomToolBar::CustomToolBar(QWidget* parent) : QToolBar(parent)
{
    for (QObject* child : children()) {
        // The lookup has to come before the first updateOrientation, which replaces this name. The
        // widget type check is what makes the static_cast valid.
        if (child->objectName() == QLatin1String("qt_toolbar_ext_button") && child->isWidgetType()) {
            m_extensionButton = static_cast<QWidget*>(child);
            break;
        }
    }
    // The signal reports only later changes, so the starting orientation is applied by hand.
    updateOrientation(orientation());
    connect(this, &QToolBar::orientationChanged, this, &CustomToolBar::updateOrientation);
}

void CustomToolBar::updateOrientation(Qt::Orientation orientation)
{
    if (!m_extensionButton)
        return;
    m_extensionButton->setObjectName(orientation == Qt::Horizontal ? QStringLiteral("qt_toolbar_ext_button_hor")
                                                                   : QStringLiteral("qt_toolbar_ext_button_ver"));
    if (auto* button = qobject_cast<QToolButton*>(m_extensionButton)) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QFont font(QStringLiteral("Arial"), 12);
        font.setBold(true);
        button->setFont(font);
        button->setText(QStringLiteral("\u00bb"));
    }
    // Rules that address the new object name apply only once the sheet is set again.
    setStyleSheet(styleSheet());
}
