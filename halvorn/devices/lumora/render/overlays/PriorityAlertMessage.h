#pragma once
// The large red banner that shows a message from the diver, word-wrapped to
// its width, near the top of the fan view.

#include <QDialog>

class QFontMetrics;
class QLabel;

namespace gui {

class PriorityAlertMessage : public QDialog {
    Q_OBJECT
public:
    explicit PriorityAlertMessage(QWidget* parent = nullptr);

    // Lines no wider than width: broken at the last space, or inside a word
    // that has none; a space at a break is dropped.
    static QString wrapText(const QString& text, const QFontMetrics& metrics, int width);

    void showMessage(const QString& text);
    QLabel* label() const { return m_label; }
    // Centred across the parent, 50 pixels down; on the screen without one.
    void place();

private:
    QLabel* m_label;
};

} // namespace gui
