#pragma once
// Counts the events of the given kinds (by default style changes, each a
// re-polish and a new layout) the watched widgets take: what a readout that
// sets a value it already shows costs.

#include <QEvent>
#include <QList>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace apptest {

class WidgetChanges : public QObject {
public:
    explicit WidgetChanges(const std::vector<QWidget*>& watched,
                           std::initializer_list<QEvent::Type> kinds = {QEvent::StyleChange})
        : m_kinds(kinds)
    {
        for (QWidget* widget : watched)
            widget->installEventFilter(this);
    }
    WidgetChanges(const QList<QWidget*>& watched, std::initializer_list<QEvent::Type> kinds = {QEvent::StyleChange})
        : WidgetChanges(std::vector<QWidget*>(watched.begin(), watched.end()), kinds)
    {
    }
    WidgetChanges(std::initializer_list<QWidget*> watched,
                  std::initializer_list<QEvent::Type> kinds = {QEvent::StyleChange})
        : WidgetChanges(std::vector<QWidget*>(watched), kinds)
    {
    }
    // The count since the last take.
    int take() { return std::exchange(m_count, 0); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (std::find(m_kinds.begin(), m_kinds.end(), event->type()) != m_kinds.end())
            ++m_count;
        return false;
    }

private:
    std::vector<QEvent::Type> m_kinds;
    int m_count = 0;
};

} // namespace apptest
