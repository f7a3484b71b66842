#pragma once
// The running list of alert and status messages over the fan view in the
// minified layouts, with an entry that sends a text to the diver (surface
// mode) and the red banner that shows the diver's texts. The sonar model's
// status and alert signals are connected to the slots of the same names.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <string>

#include "devices/lumora/render/overlays/PriorityAlertMessage.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace gui {

class LumoraStatusOverlayModel;

class AlertMessages : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxItems = 30;
    static constexpr int kPriorityMessageMs = 15000;

    explicit AlertMessages(std::shared_ptr<LumoraStatusOverlayModel> model, QWidget* parent = nullptr);
    ~AlertMessages() override;

    void addMessage(const QString& text, const QColor& background, const QColor& foreground);
    // Top right in diver and untethered mode, else bottom right of the parent.
    void place();

    QListWidget* listWidget() const { return m_list; }
    QLineEdit* lineEdit() const { return m_lineEdit; }
    QPushButton* sendButton() const { return m_send; }
    PriorityAlertMessage* priorityMessage() const { return m_priority; }
    QTimer* priorityTimer() { return &m_priorityTimer; }
    QColor itemColour() const { return m_itemColour; }

public slots:
    void onBusyChanged(bool isBusy);
    void onStatusChanged(int status);
    void onAlertsChanged();
    void onLumoraStatusChanged();
    void onSetSonarPower(bool) {}
    void onDiverMessageReceived(std::string msg);
    void on_pushButton_Send_clicked();
    void on_lineEdit_returnPressed();
    void onPriorityMessageTimeout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addPlain(const QString& text);
    void sendEntry();
    QColor backgroundColour() const;

    std::shared_ptr<LumoraStatusOverlayModel> m_model;
    QListWidget* m_list;
    QLineEdit* m_lineEdit;
    QPushButton* m_send;
    QString m_lastStatusText;
    QPointer<PriorityAlertMessage> m_priority;
    QTimer m_priorityTimer;
    std::map<int, bool> m_alertShown;
    QColor m_itemColour;
};

} // namespace gui
