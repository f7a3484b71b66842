#pragma once
// A framed colour swatch; a click opens the colour dialog, whose live preview
// the swatch follows. Every change is announced.

#include <QColor>
#include <QFrame>

class QColorDialog;

namespace widgets {

class ColourButton : public QFrame {
    Q_OBJECT
public:
    explicit ColourButton(QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }

signals:
    void colourChanged(QColor newColour);

public slots:
    void changeColour();

protected slots:
    void onCurrentColourChanged(QColor colour);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Runs the dialog modally; returns its result code.
    virtual int runDialog(QColorDialog& dialog);

private:
    QWidget* m_swatch = nullptr;
    QColor m_colour;
};

} // namespace widgets
