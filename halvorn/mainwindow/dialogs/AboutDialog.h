#pragma once
// The program's name and version, the OpenGL version found at start-up (with
// a warning icon when it is too old) and the maker's legal notice.

#include <QDialog>

class QLabel;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // "Halvorn " and the program version.
    static QString versionText();

private:
    QLabel* m_version = nullptr;
    QLabel* m_openGLVersion = nullptr;
    QLabel* m_openGLError = nullptr;
};
