// Stepping the selection and the maximised frame through the grid's frames in
// item order, wrapping from the last to the first.
#include "views/ViewController.h"

#include "views/ViewFrame.h"

#include <algorithm>

namespace views {

ViewFrame* ViewController::frameOfSelectedView() const
{
    ViewWidget* selected = selectedView();
    if (!selected)
        return nullptr;
    for (ViewFrame* frame : frames())
        if (frame->viewWidget() == selected)
            return frame;
    return nullptr;
}

void ViewController::selectNextView()
{
    if (!selectedView()) {
        selectFirstView();
        return;
    }
    const std::vector<ViewFrame*> items = frames();
    const auto at = std::find(items.begin(), items.end(), frameOfSelectedView());
    if (at == items.end())
        return;
    // Frames that cannot be selected (hidden ones, gauges) are stepped over.
    const std::size_t k = static_cast<std::size_t>(at - items.begin());
    for (std::size_t step = 1; step < items.size(); ++step) {
        ViewFrame* next = items[(k + step) % items.size()];
        if (next->isVisibleTo(this) && isSelectableView(next->viewWidget())) {
            selectView(next->viewWidget());
            return;
        }
    }
}

void ViewController::maximiseNextView()
{
    // While maximised, the grid to step through is the one kept for restoring.
    const GridModel& grid = isMaximised() ? m_beforeMaximise : m_grid;
    std::vector<ViewFrame*> items;
    for (const GridItem& item : grid.items())
        if (const auto f = m_frames.find(item.id); f != m_frames.end() && f->second)
            items.push_back(f->second);
    if (items.empty())
        return;
    std::size_t lastShown = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->isVisibleTo(this))
            lastShown = i;
    ViewFrame* next = items[(lastShown + 1) % items.size()];
    if (!isMaximised()) {
        maximiseView(true, next);
        return;
    }
    if (next != m_maximised) {
        m_maximised->hide();
        m_maximised = next;
        GridModel alone;
        alone.place(idOf(next), {0, 0, 1, 1});
        m_grid = alone;
        applyGrid();
    }
    if (isSelectableView(next->viewWidget()))
        selectView(next->viewWidget());
    next->setHighlighted(false);
    refreshFrames();
}

void ViewController::onNewProject()
{
    m_selected = nullptr;
}

} // namespace views
