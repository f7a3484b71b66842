#pragma once
// What the diver menu reads and changes of the sonar model. The model
// implements it over its own state and change operations.

#include <QString>
#include <QStringList>

namespace lumora {

class DiverMenuHost {
public:
    virtual ~DiverMenuHost() = default;

    virtual bool isIntegratedSensorSonar() const = 0;
    virtual int unitSystem() const = 0;            // units::UnitSystem
    virtual void setUnitSystem(int system) = 0;

    virtual double range() const = 0;               // metres
    virtual double maxRange() const = 0;            // of the model, at the frequency in use
    virtual void changeRange(double range) = 0;
    virtual int gain() const = 0;
    virtual void changeGain(int gain) = 0;
    virtual void clearResumeOnWater() = 0;
    virtual bool recordingInProgress() const = 0;  // the logger's current file name is not empty
    virtual void record(bool on) = 0;
    virtual QStringList paletteNames() const = 0;
    virtual QString paletteName() const = 0;
    virtual void changePalette(const QString& name) = 0;
    // The menu changed the Lorgnet brightness to `percent` (0..100): announced as key 81 when untethered.
    virtual void menuBrightnessChanged(double percent) = 0;
    virtual double apertureUpperHalfAngle() const = 0;
    virtual void changeAperture(int width) = 0;
    virtual void setSonarOnline(bool on) = 0;
    virtual void rebootSonar() = 0;
    virtual void changeDrawGrid(bool on) = 0;       // grid and labels together
    virtual void displayDiagnostics(bool on) = 0;
    // Written straight into the model's field: none of setSosMode's updates follow.
    virtual void setSosModeField(int mode) = 0;
    virtual void changeSosFixed(float speed) = 0;
    virtual void shutdownSubSeaComputer() = 0;
    virtual void restartMenuTimeout() = 0;           // single shot, kDiverMenuTimeoutMs
};

} // namespace lumora
