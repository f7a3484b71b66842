#pragma once
// The scanning-sonar settings panel's form: its ten pages under their object
// names with ranges, start values and states; texts in retranslateUi. The
// panel reaches every control by its name (findChild) and its slots bind by
// name.

class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace devset {

struct MechanicalSonarPanelForm {
    void setupUi(QWidget* panel);
    void retranslateUi(QWidget* panel);

    QVBoxLayout* verticalLayout = nullptr;
    QTabWidget* tabWidget = nullptr;
    QWidget* tabGeneral = nullptr;
    QWidget* tabPosition = nullptr;
    QWidget* tabConfiguration = nullptr;
    QWidget* tabSetup = nullptr;
    QWidget* tabSetupV5 = nullptr;
    QWidget* tabIO = nullptr;
    QWidget* tabDisplay = nullptr;
    QWidget* tabAttitude = nullptr;
    QWidget* tabDiagnostics = nullptr;
    QWidget* tabEngineering = nullptr;
};

} // namespace devset
