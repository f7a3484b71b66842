#pragma once
// The main window's form: its window properties and its thirteen actions
// (object names, texts, tool tips, shortcuts, icons, checkability), applied
// like a generated form, then its slots connected by name.

#include <QCoreApplication>

class QAction;
class QMainWindow;

class MainWindowForm {
    Q_DECLARE_TR_FUNCTIONS(MainWindow)
public:
    void setupUi(QMainWindow* window);
    // Texts again, after a language change; the title becomes "Halvorn".
    void retranslateUi(QMainWindow* window);

    QAction* actionSettings = nullptr;
    QAction* actionFullScreen = nullptr;
    QAction* actionAlwaysOnTop = nullptr;
    QAction* actionNewProject = nullptr;
    QAction* actionOpenProject = nullptr;
    QAction* actionSave = nullptr;
    QAction* actionSaveAs = nullptr;
    QAction* actionHelp = nullptr;
    QAction* actionAbout = nullptr;
    QAction* actionSupport = nullptr;
    QAction* actionCycleView = nullptr;
    QAction* actionMaximiseView = nullptr;
    QAction* actionDevices = nullptr;
};
