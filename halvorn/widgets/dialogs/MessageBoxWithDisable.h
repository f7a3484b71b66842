#pragma once
// The Yes/No box with which the device panels ask "Make Changes?". While
// change confirmations are enabled in the project's display settings it
// offers "Do not show this again"; ticking it switches them off at once, even
// when the user then answers No.

#include <QMessageBox>

class QCheckBox;

class MessageBoxWithDisable : public QMessageBox {
    Q_OBJECT
public:
    MessageBoxWithDisable(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon);

    // Null when confirmations were already disabled at construction.
    QCheckBox* dontShowCheckBox() const { return m_dontShow; }

private slots:
    void DontShowCheckBoxChanged(bool checked);

private:
    QCheckBox* m_dontShow = nullptr;
};
