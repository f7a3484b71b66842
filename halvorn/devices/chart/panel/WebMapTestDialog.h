#pragma once
// The web-map test's window: the picture the service sent, its HTTP status
// and the reply's text, with Cancel while the answer is awaited and OK once
// it came.

#include <QDialog>

class QDialogButtonBox;
class QGraphicsView;
class QLineEdit;

namespace gui {

class WebMapTestDialog : public QDialog {
    Q_OBJECT
public:
    explicit WebMapTestDialog(QWidget* parent = nullptr);

    QGraphicsView* graphicsView = nullptr;
    QLineEdit* lineEdit_StatusCode = nullptr;
    QLineEdit* lineEdit_Response = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};

} // namespace gui
