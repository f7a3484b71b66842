/*
 * Gathers the toolbar's widgets and actions as plain pointers that start null, so setupUi() has to
 * run before any of them is used. LumoraToolBar reaches them through m_ui: its slots pass a
 * button's or entry's choice on to the bound sonars and write icon, tooltip or checked state back
 * to the buttons.
 */
#pragma once
// The imaging sonar toolbar's form: every button, label and action under its
// object name, with texts, icons and initial properties. The toolbar builds
// its menus from these actions.

#include <QObject>

class QAction;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;
// Declared outside gui, as in its own header; inside the namespace this would name a different
// type.
class ReadOnlySpingBox;

namespace gui {

// There is no destructor, so destroying the form deletes none of these objects, and a copy would
// point at the same ones.
struct LumoraToolBarForm {
    void setupUi(QWidget* toolbar);

    QHBoxLayout* horizontalLayout = nullptr;
    QToolButton* toolButton_Power = nullptr;
    // Its slot ignores the new state: each toggle, on or off, calls rebootLiveSonar() for the
    // bound sonars.
    QToolButton* toolButton_PowerCycle = nullptr;
    QToolButton* toolButton_Online = nullptr;
    QLabel* label_Battery = nullptr;
    QToolButton* toolButton_Chirp = nullptr;
    QLabel* label_Chirp = nullptr;
    QToolButton* toolButton_Frequency = nullptr;
    QLabel* label_Frequency = nullptr;
    QToolButton* toolButton_Aperture = nullptr;
    QLabel* label_Aperture = nullptr;
    QToolButton* toolButton_AcousticZoom = nullptr;
    QLabel* label_AcousticZoom = nullptr;
    QToolButton* toolButton_Grid = nullptr;
    QToolButton* toolButton_pipeDetection = nullptr;
    QToolButton* toolButton_ViewDB = nullptr;
    QToolButton* toolButton_targetTracking = nullptr;
    QToolButton* toolButton_imageFilter = nullptr;
    QToolButton* toolButton_DiverTarget = nullptr;
    QToolButton* toolButton_Record = nullptr;
    // Its slot unchecks it again at once without signals, so it works like a push button.
    QToolButton* toolButton_OpenLogFiles = nullptr;
    QToolButton* toolButton_Settings = nullptr;
    QToolButton* toolButton_DualDisplay = nullptr;
    // Carries the super-sampling menu's state: icon and tooltip come from the chosen entry, and it
    // is checked unless that entry is off.
    QToolButton* toolButton_Averaging = nullptr;
    QToolButton* toolButton_VertBeamSelect = nullptr;
    QToolButton* toolButton_ThreeSectorSelect = nullptr;
    QToolButton* toolButton_measuringCtl = nullptr;
    QLabel* label_Brightness = nullptr;
    // Holds a percentage around the model's factor 0.5: 25 is sent to a sonar as 25 / 100.0 + 0.5
    // = 0.75.
    ReadOnlySpingBox* spinButton_Brightness = nullptr;
    QToolButton* toolButton_Trencher = nullptr;
    QToolButton* toolButton_Freeze = nullptr;

    QAction* actionChirpOn = nullptr;
    QAction* actionChirpOff = nullptr;
    QAction* actionChirpAuto = nullptr;
    QAction* actionFrequencyAuto = nullptr;
    QAction* actionFrequencyHigh = nullptr;
    QAction* actionFrequencyLow = nullptr;
    QAction* actionGridOnLabelsOn = nullptr;
    QAction* actionGridOnLabelsOff = nullptr;
    QAction* actionGridOffLabelsOn = nullptr;
    QAction* actionGridOffLabelsOff = nullptr;
    QAction* actionChirpAutoStateOn = nullptr;
    QAction* actionChirpAutoStateOff = nullptr;
    QAction* actionFrequencyAutoLow = nullptr;
    QAction* actionFrequencyAutoHigh = nullptr;
    QAction* actionZoomOn = nullptr;
    QAction* actionZoomOff = nullptr;
    QAction* actionAperture = nullptr;
    // Off and on both pass factor 1.0f, but only on sends it to the sonars.
    QAction* actionSuperSampling_off = nullptr;
    QAction* actionSuperSampling_on = nullptr;
    QAction* actionSuperSampling_x2 = nullptr;
    QAction* actionSuperSampling_x5 = nullptr;
    QAction* actionConsecutive_Ping_Three_Sectors = nullptr;
    QAction* actionConsecutive_Ping_Sectors_1_and_2 = nullptr;
    QAction* actionConsecutive_Ping_Sectors_1_and_3 = nullptr;
    QAction* actionConsecutive_Ping_Sectors_2_and_3 = nullptr;
    QAction* actionPing_Sector_1 = nullptr;
    QAction* actionPing_Sector_2 = nullptr;
    QAction* actionPing_Sector_3 = nullptr;
    QAction* actionSimultaneous_Ping_Three_Sectors = nullptr;
    QAction* actionSimultaneous_Ping_Sectors_1_and_2 = nullptr;
    QAction* actionSimultaneous_Ping_Sectors_1_and_3 = nullptr;
    QAction* actionSimultaneous_Ping_Sectors_2_and_3 = nullptr;
    QAction* actionMeasureArea = nullptr;
    QAction* actionMeasureLine = nullptr;
    QAction* actionMeasureEllipse = nullptr;
    QAction* actionMeasurement = nullptr;
    QAction* actionVertBeamWide = nullptr;
    QAction* actionVertBeamNarrow = nullptr;
    QAction* actionFrequencyCombined = nullptr;
    // This pair also supplies the icons toolButton_DualDisplay shows, whether the state came from
    // the menu or from a sonar.
    QAction* actionDualDisplayOn = nullptr;
    QAction* actionDualDisplayOff = nullptr;
};

} // namespace gui
