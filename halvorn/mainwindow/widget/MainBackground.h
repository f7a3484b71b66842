#pragma once
// What lies beneath the views: a radial gradient in the colour theme's window
// colour, and the product logo while no view is open.

#include <QColor>
#include <QPalette>
#include <QWidget>

class QLabel;

namespace mainwindow {

class MainBackground : public QWidget {
    Q_OBJECT
public:
    explicit MainBackground(QWidget* parent = nullptr);

    // Gives the background the palette's window colour at full opacity; an
    // opaque colour changes nothing.
    void makeWindowOpaque(const QPalette& palette);
    void updateGradient();

    // The gradient's centre: the window colour brighter and less saturated.
    // The value is held within the colour range when the window colour is
    // already bright.
    static QColor gradientCentreColour(const QColor& windowColour);

    QLabel* logo() const { return m_logo; }
    QWidget* gradientWidget() const { return m_gradient; }

public slots:
    void onShowingViews(int viewCount);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_gradient = nullptr;
    QLabel* m_logo = nullptr;
};

} // namespace mainwindow
