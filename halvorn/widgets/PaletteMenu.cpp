/*
 * Fills a popup menu with a single action whose widget is a row of gradient swatches, one for each
 * palette that yields a gradient. A swatch reports its name with a flag, false for a pointer move
 * and true for a press; the action hands the pair to the menu, which passes on only the name. On a
 * press the name goes out before the action triggers, so a listener to the menu's triggered signal
 * finds the choice already made.
 */
#include "widgets/PaletteMenu.h"

#include "opengl/palettes/Palettes.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>

#include <algorithm>

namespace widgets {

PaletteItem::PaletteItem(const QString& name, const QLinearGradient& gradient, QSize size, QWidget* parent)
    : QWidget(parent), m_name(name)
{
    setObjectName("PaletteItem");
    setWindowTitle(tr("Form"));
    setToolTip(name);
    setFixedSize(size);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, move events would come only with a button held, and hovering would preview
    // nothing.
    setMouseTracking(true);
    QPalette p = palette();
    p.setBrush(QPalette::Window, QBrush(gradient));
    setPalette(p);
    setAutoFillBackground(true);
}

void PaletteItem::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    emit palettedChanged(m_name, false);
}

void PaletteItem::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    emit palettedChanged(m_name, true);
}

PaletteAction::PaletteAction(QSize barSize, QObject* parent) : QWidgetAction(parent), m_barSize(barSize) {}

QWidget* PaletteAction::createWidget(QWidget* parent)
{
    const int w = m_barSize.width();
    const int h = m_barSize.height();
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setSpacing(1);
    layout->setContentsMargins(2, 1, 1, 1);
    row->setMinimumSize(w, h);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette p = row->palette();
    p.setBrush(QPalette::Window, p.base());
    row->setPalette(p);
    row->setAutoFillBackground(true);

    const opengl::Palettes palettes;
    QStringList names;
    palettes.paletteNames(names);
    int items = 0;
    for (const QString& name : names) {
        QLinearGradient gradient(0, h, 0, 0);
        if (!palettes.fillGradient(name, &gradient))
            continue;
        auto* item = new PaletteItem(name, gradient, QSize(w, std::max(h - 2, 1)), row);
        connect(item, &PaletteItem::palettedChanged, this, &PaletteAction::onPaletteChanged);
        layout->addWidget(item);
        ++items;
    }
    // Exact width of the row: with w = 25 and 3 swatches, 75 pixels of swatches, 2 gaps and 3
    // pixels of side margins make 80, the same as 26 * 3 + 2. The 20 covers a row without
    // swatches.
    row->setMaximumWidth(std::max((w + 1) * items + 2, 20));
    row->setMaximumHeight(h);
    return row;
}

void PaletteAction::onPaletteChanged(const QString& palette, bool clicked)
{
    emit palettedChanged(palette, clicked);
    if (clicked) {
        trigger();
        // Deferred, since the press handler of a swatch inside this action's widget is still on
        // the call stack.
        deleteLater();
    }
}

PaletteMenu::PaletteMenu(const QString& current, QSize barSize, QWidget* parent) : QMenu(parent), m_opened(current)
{
    auto* action = new PaletteAction(barSize, this);
    connect(action, &PaletteAction::palettedChanged, this, &PaletteMenu::onPaletteChanged);
    addAction(action);
}

void PaletteMenu::onPaletteChanged(const QString& palette, bool clicked)
{
    // Forgotten before the menu hides, so a leave event that follows has nothing to restore.
    if (clicked)
        m_opened.clear();
    emit paletteChanged(palette);
    if (clicked)
        hide();
}

void PaletteMenu::leaveEvent(QEvent* event)
{
    QMenu::leaveEvent(event);
    if (!m_opened.isEmpty())
        emit paletteChanged(m_opened);
}

} // namespace widgets
