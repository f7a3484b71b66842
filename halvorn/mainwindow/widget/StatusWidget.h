#pragma once
// The bar along the bottom of the main overlay: the notification area on its
// left, the status line of the views on its right, which also counts the
// pings each live sonar lost and those it did not draw.

#include <QString>
#include <QWidget>

namespace mainwindow {

class StatusWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Takes the notification widget into the notification area.
    virtual void addNotificationWidget(QWidget* widget) = 0;
    // The lost pings of one sonar, named as the window names it; `sonar`
    // tells the sonars apart. Shown until the sonar is taken away.
    virtual void setPingsLost(quintptr sonar, const QString& name, uint count) = 0;
    // The pings of that sonar the window received but did not draw, beside those lost.
    virtual void setPingsNotDrawn(quintptr sonar, const QString& name, quint64 count) = 0;
    virtual void removePingsLost(quintptr sonar) = 0;
};

} // namespace mainwindow
