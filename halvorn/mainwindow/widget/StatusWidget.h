#pragma once
// The bar along the bottom of the main overlay: the notification area on its
// left, the status line of the views on its right.

#include <QWidget>

namespace mainwindow {

class StatusWidget : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Takes the notification widget into the notification area.
    virtual void addNotificationWidget(QWidget* widget) = 0;
};

} // namespace mainwindow
