#pragma once
// The unit system the user chose for the whole program, kept in the settings
// store (group "app_units", key "system") and announced on every change.
// GUI thread only.

#include "application/units/Units.h"

#include <QObject>

namespace gui {

class AppUnits : public QObject {
    Q_OBJECT
public:
    // The process-wide instance, read from the settings store on first use.
    static AppUnits* instance();

    // A separate object that reads the store now (for its owner's own use).
    explicit AppUnits(QObject* parent = nullptr);

    units::UnitSystem system() const { return m_system; }

    static QString unitSuffixFor(int system, int kind) { return units::unitSuffixFor(system, kind); }
    static double toDisplay(int kind, double value);
    static double fromDisplay(int kind, double value);
    static QString unitSuffix(int kind);

public slots:
    void onSetUnitSystem(units::UnitSystem system);

signals:
    void unitSystemChanged(units::UnitSystem system);

private:
    units::UnitSystem m_system = units::metric;
};

} // namespace gui
