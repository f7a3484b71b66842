#pragma once
// The status bar: the notification area, and one line of text drawn by a
// small QML scene: the pings each live sonar lost, the latest information
// text of a view, the coordinate under the cursor and the clock, which
// changes just after every whole second. Its colours follow the application
// palette.

#include "mainwindow/widget/StatusWidget.h"

#include <QDateTime>
#include <QPalette>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <vector>

class QQuickWidget;

namespace mainwindow {

class QMLStatusWidget : public StatusWidget {
    Q_OBJECT
public:
    // The clock is the local time unless a test hands in its own.
    using Clock = std::function<QDateTime()>;

    explicit QMLStatusWidget(QWidget* parent = nullptr, Clock clock = {});

    void addNotificationWidget(QWidget* widget) override;
    void setPingsLost(quintptr sonar, const QString& name, uint count) override;
    void setPingsNotDrawn(quintptr sonar, const QString& name, quint64 count) override;
    void removePingsLost(quintptr sonar) override;

    QString statusText() const { return m_statusText; }
    QString coordinateText() const { return m_coordinate; }
    QString informationText() const { return m_information; }
    QString dateTimeText() const { return m_dateTime; }
    QString pingsLostText() const { return m_pingsLost; }
    // The clock's next refresh, in milliseconds.
    int dateTimeInterval() const { return m_dateTimeTimer.interval(); }
    QQuickWidget* quickWidget() const { return m_quickWidget; }

public slots:
    void onPropertyChanged(int key, QVariant value);
    void onAppPaletteChanged(QPalette palette);
    void onUpdateDateTime();

private:
    void updateStatusLine();
    void setRootProperty(const char* name, const QVariant& value);

    QWidget* m_notifications = nullptr;
    QQuickWidget* m_quickWidget = nullptr;
    QTimer m_dateTimeTimer;
    Clock m_clock;
    QString m_dateTime;
    QString m_coordinate;
    QString m_information;
    QString m_statusText;
    struct SonarLoss {
        quintptr sonar;
        QString name;
        qint64 lost = -1;   // not known yet
        quint64 notDrawn = 0;
    };
    SonarLoss& lossOf(quintptr sonar, const QString& name);
    std::vector<SonarLoss> m_losses;   // in the order the sonars first reported
    QString m_pingsLost;
};

} // namespace mainwindow
