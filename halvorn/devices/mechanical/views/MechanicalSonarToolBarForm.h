#pragma once
// The scanning-sonar toolbar's form: every button, combo box and action under
// its object name, with texts, icons and initial properties, and the sector
// and grid menus.

class QAction;
class QActionGroup;
class QComboBox;
class QHBoxLayout;
class QToolButton;
class QWidget;

namespace views {

struct MechanicalSonarToolBarForm {
    void setupUi(QWidget* toolbar);
    void retranslateUi(QWidget* toolbar);

    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* toolButton_Online = nullptr;
    QToolButton* toolButton_Sector = nullptr;
    QToolButton* toolButton_Clockwise = nullptr;
    QToolButton* toolButton_AcousticZoom = nullptr;
    QToolButton* toolButton_Grid = nullptr;
    QToolButton* toolButton_ScreenLock = nullptr;
    QComboBox* comboBox_Resolution = nullptr;
    QComboBox* comboBox_Frequency = nullptr;
    QToolButton* toolButton_NorthUp = nullptr;
    QToolButton* toolButton_Snapshot = nullptr;

    QAction* actionCircle = nullptr;
    QAction* actionUp = nullptr;
    QAction* actionRight = nullptr;
    QAction* actionDown = nullptr;
    QAction* actionLeft = nullptr;
    QAction* actionUpHalf = nullptr;
    QAction* actionRightHalf = nullptr;
    QAction* actionDownHalf = nullptr;
    QAction* actionLeftHalf = nullptr;
    QAction* actionGridOnLabelsOn = nullptr;
    QAction* actionGridOnLabelsOff = nullptr;
    QAction* actionGridOffLabelsOn = nullptr;
    QAction* actionGridOffLabelsOff = nullptr;
    QActionGroup* gridGroup = nullptr;
};

} // namespace views
