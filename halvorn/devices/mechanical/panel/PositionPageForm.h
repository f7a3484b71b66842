#pragma once
// The Position page of the scanning-sonar settings panel: the platform type,
// the fixed position and the two geo-reference markers, each in latitude and
// longitude and in easting and northing, and the reference sources with the
// GPS offsets. Built into the page under the controls' object names.

class QWidget;

namespace devset {

void buildPositionPage(QWidget* page);
void retranslatePositionPage(QWidget* page);

} // namespace devset
