/*
 * Lays out nine regions in a 3 by 3 grid, decides which of them show, and finds and highlights the
 * one under a point. The cells table drives creation, visibility and hit testing, while m_regions
 * maps each DropRegion to its widget. The highlight is held only in the regions' style sheets. A
 * caller first picks the shown regions, then passes each pointer position to updateHighlight.
 */
#include "views/FrameDropTargets.h"
#include "resources/ResourceImages.h"

#include <QGridLayout>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

namespace views {

namespace {

struct RegionCell {
    DropRegion region;
    const char* name;
    int row;
    int column;
};

// Each region except None needs exactly one entry here: a missing one would leave a null widget
// that setHighlighted and addButtons dereference.
constexpr RegionCell cells[] = {
    {DropRegion::TopLeft, "widget_DragTopLeft", 0, 0},       {DropRegion::Top, "widget_DragTop", 0, 1},
    {DropRegion::TopRight, "widget_DragTopRight", 0, 2},     {DropRegion::Left, "widget_DragLeft", 1, 0},
    {DropRegion::Centre, "widget_DragCentre", 1, 1},         {DropRegion::Right, "widget_DragRight", 1, 2},
    {DropRegion::BottomLeft, "widget_DragBottomLeft", 2, 0}, {DropRegion::Bottom, "widget_DragBottom", 2, 1},
    {DropRegion::BottomRight, "widget_DragBottomRight", 2, 2},
};

bool isCorner(DropRegion r)
{
    return r == DropRegion::TopLeft || r == DropRegion::TopRight || r == DropRegion::BottomLeft
           || r == DropRegion::BottomRight;
}

} // namespace

FrameDropTargets::FrameDropTargets(QWidget* parent) : QWidget(parent)
{
    setObjectName("widget_DragOverlay");
    // The frame under it receives the drag; the regions only show where a drop goes.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* grid = new QGridLayout(this);
    grid->setObjectName("gridLayout");
    grid->setSpacing(15);
    grid->setContentsMargins(1, 1, 1, 1);
    for (const RegionCell& cell : cells) {
        auto* w = new QWidget(this);
        w->setObjectName(cell.name);
        w->setAutoFillBackground(true);
        // A hidden region keeps its place, so the others do not grow into it.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        grid->addWidget(w, cell.row, cell.column);
        // Indexed by the enum value, so slot 0, for None, stays null; the array needs ten slots
        // for nine regions.
        m_regions[static_cast<std::size_t>(cell.region)] = w;
    }
    // Must follow the loop, since it looks up its owners through region().
    addButtons();
    for (int i = 0; i < 3; ++i) {
        // The middle row and column weigh 3 against 1 on either side, so the centre gets roughly
        // three fifths of the width and height.
        grid->setRowStretch(i, i == 1 ? 3 : 1);
        grid->setColumnStretch(i, i == 1 ? 3 : 1);
    }
}

namespace {

struct RegionButton {
    DropRegion region;
    const char* name;
    const char* icon;
    Qt::Alignment alignment;
};

// The centre offers to add; the sides only show the direction, as disabled buttons.
constexpr RegionButton buttons[] = {
    {DropRegion::Centre, "toolButton_Add", ":/icons/plus.png", Qt::AlignCenter},
    {DropRegion::Top, "toolButton_Top", ":/icons/arrow-up-bold.png", Qt::AlignTop | Qt::AlignHCenter},
    {DropRegion::Left, "toolButton_Left", ":/icons/arrow-left-bold.png", Qt::AlignLeft | Qt::AlignVCenter},
    {DropRegion::Right, "toolButton_Right", ":/icons/arrow-right-bold.png", Qt::AlignRight | Qt::AlignVCenter},
    {DropRegion::Bottom, "toolButton_Bottom", ":/icons/arrow-down-bold.png", Qt::AlignBottom | Qt::AlignHCenter},
};

} // namespace

void FrameDropTargets::addButtons()
{
    // The icon paths below point into compiled resources, so these are made available before an
    // icon is loaded.
    resources::ensureImages();
    for (const RegionButton& b : buttons) {
        QWidget* owner = region(b.region);
        auto* layout = new QVBoxLayout(owner);
        layout->setContentsMargins(2, 2, 2, 2);
        auto* button = new QToolButton(owner);
        button->setObjectName(b.name);
        button->setText(QStringLiteral("..."));
        button->setIcon(QIcon(QString::fromLatin1(b.icon)));
        button->setAutoRaise(true);
        button->setEnabled(b.region == DropRegion::Centre);
        if (b.region == DropRegion::Bottom)
            button->setIconSize(QSize(16, 16));
        layout->addWidget(button, 0, b.alignment);
    }
}

QWidget* FrameDropTargets::region(DropRegion which) const
{
    return m_regions[static_cast<std::size_t>(which)];
}

void FrameDropTargets::setShownRegions(bool corners, bool sides, bool centre)
{
    for (const RegionCell& cell : cells) {
        // Whatever is neither the centre nor a corner counts as a side.
        const bool shown = cell.region == DropRegion::Centre ? centre : isCorner(cell.region) ? corners : sides;
        region(cell.region)->setVisible(shown);
        // Clears what an earlier drag left behind, for hidden regions too, so none reappears
        // highlighted.
        setHighlighted(cell.region, false);
    }
    // Regions are tested against their geometry right away, before a paint.
    layout()->activate();
}

bool FrameDropTargets::holds(DropRegion which, const QPoint& local) const
{
    const QWidget* w = region(which);
    // Asks for the region's own hidden flag rather than isVisible, so it also works while a parent
    // is not yet shown. The geometry is relative to this widget, as the point must be.
    return w && !w->isHidden() && w->geometry().contains(local);
}

DropRegion FrameDropTargets::regionAt(const QPoint& point) const
{
    if (isHidden())
        return DropRegion::None;
    // Cells do not overlap, so the table order does not affect the result. The 15 pixel gaps
    // between regions belong to none and give None.
    for (const RegionCell& cell : cells)
        if (holds(cell.region, point))
            return cell.region;
    return DropRegion::None;
}

DropRegion FrameDropTargets::updateHighlight(const QPoint& point)
{
    const DropRegion under = regionAt(point);
    // Goes over all regions, so the one the pointer has left is cleared in the same pass; with
    // None under the pointer, all are cleared.
    for (const RegionCell& cell : cells)
        setHighlighted(cell.region, cell.region == under);
    return under;
}

// Expects a real region: None has no widget, and the pointer is not checked here.
void FrameDropTargets::setHighlighted(DropRegion which, bool on)
{
    QWidget* w = region(which);
    if (!on) {
        w->setStyleSheet(QString());
        return;
    }
    const QColor c = palette().color(QPalette::Highlight);
    // The QWidget selector also matches the tool button inside the region; the second rule keeps
    // the button from painting the translucent colour a second time.
    w->setStyleSheet(QStringLiteral("QWidget{background-color: rgba(%1,%2,%3,75%);}QToolButton{background:transparent;}")
                         .arg(c.red())
                         .arg(c.green())
                         .arg(c.blue()));
}

} // namespace views
