#pragma once
// The Setup page of a digital scanning-sonar head in the settings panel's
// form: the channel choice, the communication board page (LAN, aux port
// mode, board identities) and one channel's settings, the head's option
// flags, serial number and run time, the file row and the Apply row. Built
// into the page under the controls' object names.

class QWidget;

namespace devset {

void buildSetupPage(QWidget* page);
void retranslateSetupPage(QWidget* page);
// The Setup page of a V5 head: option flags and board revision, pan and
// tilt motors, transmitter, and the two channels' transmit and receive
// calibration table.
void buildSetupV5Page(QWidget* page);
void retranslateSetupV5Page(QWidget* page);

} // namespace devset
