#pragma once
// The last four pages of the scanning-sonar settings panel's form: Display,
// Attitude, Diagnostics and Engineering, under their controls' object names.

class QWidget;

namespace devset {

void buildDisplayPage(QWidget* page);
void buildAttitudePage(QWidget* page);
void buildDiagnosticsPage(QWidget* page);
void buildEngineeringPage(QWidget* page);
void retranslateLowerPages(QWidget* panel);

} // namespace devset
