#pragma once
// A section that slides open and shut: its content area grows from nothing
// to the content's height and back, with the section's own height following.

#include <QParallelAnimationGroup>
#include <QWidget>

class QGridLayout;
class QLayout;
class QScrollArea;

namespace gui {

class Animation : public QWidget {
    Q_OBJECT
public:
    explicit Animation(int durationMs, QWidget* parent = nullptr);

    void setContentLayout(QLayout* layout);
    void toggle(bool expanded);

    QScrollArea* contentArea() const { return m_contentArea; }
    QParallelAnimationGroup* animationGroup() { return &m_toggleAnimation; }

private:
    QParallelAnimationGroup m_toggleAnimation;
    QScrollArea* m_contentArea;
    QGridLayout* m_mainLayout;
    int m_duration;
};

} // namespace gui
