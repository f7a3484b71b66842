#pragma once
// The head's Setup values that only engineering mode may change. Outside it
// a field keeps showing its value but takes no input, and looks it: no spin
// arrows, the page's colour behind its value, and a tool tip that says why.

class QAbstractSpinBox;

namespace devset {

// Writable with arrows in engineering mode; read-only, without arrows and
// with the reason as its tool tip otherwise.
void offerInEngineeringMode(QAbstractSpinBox* field, bool engineering);

// A value the head reports and the panel never changes.
void showReportedOnly(QAbstractSpinBox* field);

} // namespace devset
