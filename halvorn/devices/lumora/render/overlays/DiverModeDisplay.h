#pragma once
// The diver menu banner: the current menu item, sliding open at the top of
// the fan view on every item change and shutting 10 s after the last button.
// The sonar model's diverOpModeChanged and diverButtonPressed signals are
// connected to the slots of the same names.

#include <QTimer>
#include <QVariant>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace gui {

class Animation;

class DiverModeDisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDisplayMs = 10000;
    static constexpr int kSlideMs = 300;

    explicit DiverModeDisplay(QWidget* parent = nullptr);

    // The top of the parent, centred; the screen's centre without a parent.
    void centreOnParent(bool expand);

    QLabel* label() const { return m_label; }
    int currentItem() const { return m_item; }
    QTimer* displayTimer() { return &m_displayTimer; }
    Animation* animation() const { return m_animation; }

public slots:
    void onDiverOpModeChanged(int diverOpMode, QVariant value);
    void onDiverOpModeChanged(int diverOpMode);
    void onDiverButtonPressed();
    void onDisplayTimeout();

private:
    QVBoxLayout* m_layout;
    QLabel* m_label;
    Animation* m_animation;
    QTimer m_displayTimer;
    int m_item = 0;
};

} // namespace gui
