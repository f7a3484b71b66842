#pragma once
// How to reach the maker's technical support: telephone, e-mail and web site.

#include <QDialog>

class SupportDialog : public QDialog {
    Q_OBJECT
public:
    explicit SupportDialog(QWidget* parent = nullptr);

    static QString telephone();
    static QString email();
    static QString website();
};
