#pragma once
// A spin box whose value changes only by its arrows, the mouse wheel or the
// program: key presses go on to the parent unhandled.

#include <QKeyEvent>
#include <QSpinBox>

class ReadOnlySpingBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};
