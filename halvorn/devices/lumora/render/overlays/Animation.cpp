/*
 * Runs three height animations in parallel, two on the section and one on its content area. Their
 * start and end values come from setContentLayout, so it must be called before toggle.
 */
#include "devices/lumora/render/overlays/Animation.h"

#include <QGridLayout>
#include <QPropertyAnimation>
#include <QScrollArea>

namespace gui {

Animation::Animation(int durationMs, QWidget* parent)
    : QWidget(parent), m_contentArea(new QScrollArea(this)), m_mainLayout(new QGridLayout(this)),
      m_duration(durationMs)
{
    m_contentArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_contentArea->setMinimumHeight(0);
    m_contentArea->setMaximumHeight(0);
    m_toggleAnimation.addAnimation(new QPropertyAnimation(this, "minimumHeight"));
    m_toggleAnimation.addAnimation(new QPropertyAnimation(this, "maximumHeight"));
    // Must stay last in the group: setContentLayout gives the last animation the content's range
    // and the others the section's.
    m_toggleAnimation.addAnimation(new QPropertyAnimation(m_contentArea, "maximumHeight"));
    m_mainLayout->setVerticalSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addWidget(m_contentArea, 0, 0, 1, 3);
}

void Animation::setContentLayout(QLayout* layout)
{
    // A widget that already has a layout refuses a new one, so the old one goes first.
    delete m_contentArea->layout();
    m_contentArea->setLayout(layout);
    // If the hint is 24 with the area shut and the content needs 100, the section runs from 24 to
    // 124 and the area from 0 to 100.
    const int collapsedHeight = sizeHint().height() - m_contentArea->maximumHeight();
    const int contentHeight = layout->sizeHint().height();
    const int last = m_toggleAnimation.animationCount() - 1;
    for (int i = 0; i < last; ++i) {
        auto* animation = static_cast<QPropertyAnimation*>(m_toggleAnimation.animationAt(i));
        animation->setDuration(m_duration);
        animation->setStartValue(collapsedHeight);
        animation->setEndValue(collapsedHeight + contentHeight);
    }
    auto* content = static_cast<QPropertyAnimation*>(m_toggleAnimation.animationAt(last));
    content->setDuration(m_duration);
    content->setStartValue(0);
    content->setEndValue(contentHeight);
}

void Animation::toggle(bool expanded)
{
    // During a run, the new direction takes effect from the current height and start does nothing.
    m_toggleAnimation.setDirection(expanded ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_toggleAnimation.start();
}

} // namespace gui
