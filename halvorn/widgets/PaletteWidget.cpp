/*
 * Shows the current palette as a gradient bar and opens a PaletteMenu beside it on a press. Names
 * from the menu, from properties and from the constructor all pass through onSetPalette, which
 * stores, repaints and announces them. A finished choice is announced once more under
 * keySendDiverPalette, which previews do not use.
 */
#include "widgets/PaletteWidget.h"

#include "widgets/ControlKeys.h"
#include "widgets/PaletteMenu.h"

#include "opengl/palettes/Palettes.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLinearGradient>

namespace widgets {

PaletteWidget::PaletteWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName("PaletteWidget");
    setWindowTitle(tr("Form"));
    setToolTip(tr("Palette"));
    resize(25, 144);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName("horizontalLayout");
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QFrame(this);
    m_bar->setObjectName("palette");
    m_bar->setFrameShape(QFrame::StyledPanel);
    m_bar->setAutoFillBackground(true);
    layout->addWidget(m_bar);

    QPalette p = palette();
    p.setBrush(QPalette::Window, p.base());
    setPalette(p);
    onSetPalette(defaultPalette());
}

void PaletteWidget::onSetPalette(const QString& name)
{
    // Ends the round trip as well: a listener that sends the announced palette back through
    // onPropertyChanged meets an equal name and stops here.
    if (name.isEmpty() || name == m_current)
        return;
    m_current = name;
    refresh();
    emit propertyChanged(keyPalette, m_current);
}

void PaletteWidget::onPropertyChanged(int key, const QVariant& value)
{
    if (key == keyPalette)
        onSetPalette(value.toString());
}

void PaletteWidget::onPaletteSelected(QAction*)
{
    emit propertyChanged(keySendDiverPalette, m_current);
}

void PaletteWidget::refresh()
{
    const opengl::Palettes palettes;
    // The gradient is laid out in pixels over the present height, so it has to be rebuilt after a
    // resize.
    QLinearGradient gradient(0, height(), 0, 0);
    const bool known = palettes.fillGradient(m_current, &gradient);
    // A name without a gradient gives the bar a default QPalette, which drops the previous
    // palette's colours.
    QPalette p = known ? m_bar->palette() : QPalette();
    if (known)
        p.setBrush(QPalette::Window, QBrush(gradient));
    m_bar->setPalette(p);
    m_bar->update();
    update();
}

bool PaletteWidget::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        refresh();
    return handled;
}

void PaletteWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void PaletteWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // A press while the menu is up (it reaches the bar when the menu closes
    // under the pointer) goes back to the default palette.
    if (m_menuOpen) {
        onSetPalette(defaultPalette());
        m_menuOpen = false;
        return;
    }
    m_menuOpen = true;
    auto* menu = new PaletteMenu(m_current, size(), this);
    connect(menu, &QMenu::aboutToHide, this, &PaletteWidget::onMenuClosed);
    // A menu serves one opening and is deleted from the event loop after it hides.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    connect(menu, &PaletteMenu::paletteChanged, this, &PaletteWidget::onSetPalette);
    // By the time triggered arrives, onSetPalette has already made the chosen name m_current,
    // which is what onPaletteSelected sends.
    connect(menu, &QMenu::triggered, this, &PaletteWidget::onPaletteSelected);
    connect(this, &PaletteWidget::closeMenu, menu, &QMenu::close);
    menu->popup(mapToGlobal(rect().topRight()));
}

} // namespace widgets
