#pragma once
// Asks the operator before the panel does something to the sonar that they
// did not just ask for (re-addressing it later, rebooting it): a question
// box that does not hold the GUI thread; `yes` runs only on Yes.

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace gui {

inline QMessageBox* askBeforeActing(QWidget* parent, const QString& title, const QString& text,
                                    std::function<void()> yes, std::function<void()> no = {})
{
    auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box->setObjectName(QStringLiteral("lumoraConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(QMessageBox::No);
    QObject::connect(box, &QMessageBox::finished, box, [box, yes = std::move(yes), no = std::move(no)](int) {
        if (box->clickedButton() == box->button(QMessageBox::Yes)) {
            if (yes)
                yes();
        } else if (no) {
            no();
        }
    });
    box->open();
    return box;
}

} // namespace gui
