// The sending rule, the analog user block, the display switches, and the
// processing sources and offsets every V4 head is given in its configuration.
#include "devices/mechanical/v4head/V4HeadDevice.h"

#include "devices/mechanical/scan/ScanTiming.h"

namespace gui {

// A passive head may be sent to even when it is not alive.
bool V4HeadDevice::maySend() { return getStatus().isAlive() || isPassive(); }

void V4HeadDevice::sendGain()
{
    if (maySend()) {
        emit setSonarGain(mechsonar::GainBInfo{mechsonar::encodeGain(headSettings().head)});
        m_paramsPending = false;
    } else {
        m_paramsPending = true;
    }
}

// Returns true when the configuration is still waiting, not when it was sent. Only a flag is kept
// while waiting, so several changes end up in one block built from the settings at the time of
// sending.
bool V4HeadDevice::sendSonarConfig()
{
    if (maySend()) {
        emit setSonarConfig(configBlock());
        m_configPending = false;
    } else {
        m_configPending = true;
    }
    return m_configPending;
}

void V4HeadDevice::takeAnalogUserBlock(const mechsonar::SonarBBUserMsg& reply)
{
    getStatus().setReceiving(true);
    // The reply is stored first because the announcement and the tuning words below both depend on
    // it. Index 0 fills the Lo words and index 1 the Hi words. This updates the settings only; the
    // gain block is not sent from here.
    m_sonUser = reply.config;
    m_sonUserReceived = true;
    m_digSonUserReceived = false;
    getStatus().setBusy(false);
    announce(kUserBlockKey, true);
    devset::ParamsBInfo& head = headSettings().head;
    head.txLoFrequency = mechsonar::transmitTuningWord(m_sonUser.txFreq(0));
    head.txHiFrequency = mechsonar::transmitTuningWord(m_sonUser.txFreq(1));
    head.rxLoFrequency = mechsonar::receiveTuningWord(m_sonUser.rxFreq(0));
    head.rxHiFrequency = mechsonar::receiveTuningWord(m_sonUser.rxFreq(1));
    head.word14 = head.slopeLo = mechsonar::channel1Slope(m_sonUser.txFreq(0));
    head.word15 = head.slopeHi = 100;
}

void V4HeadDevice::onSetDynamicRangeOn(bool on)
{
    announce(kDynamicRangeOnKey, on);
    if (on)
        announce(kDynamicRangeAutoKey, m_dynamicRange.automatic());
    // The scan is drawn through the window or the fixed one at the next paint.
    emit updated();
}

// The argument is ignored and the range's own automatic state is announced, so a control that
// asked for something else is brought back in line.
void V4HeadDevice::onSetDynamicRangeAuto(bool) { announce(kDynamicRangeAutoKey, m_dynamicRange.automatic()); }

void V4HeadDevice::setDrawGrid(bool on)
{
    // Stopping on an unchanged value avoids a needless repaint and keeps a control that echoes the
    // announcement from looping.
    if (on == m_drawGrid)
        return;
    m_drawGrid = on;
    announce(kDrawGridKey, on);
    emit updated();
}

void V4HeadDevice::setDrawLabels(bool on)
{
    if (on == m_drawLabels)
        return;
    m_drawLabels = on;
    announce(kDrawLabelsKey, on);
    emit updated();
}

void V4HeadDevice::onSetGpsSource(std::string source)
{
    headSettings().gpsSource = source;
    sendSonarConfig();
}

// Stored without sending; it travels with the next configuration that another change triggers.
void V4HeadDevice::onSetModemSource(int unit) { headSettings().modemSource = static_cast<std::uint32_t>(unit); }

// The member pointer picks the axis, so the three setters share one path. All three offsets are
// announced each time, in the float precision they are stored in, before the configuration goes
// out or is marked pending.
void V4HeadDevice::setGpsOffset(float devset::V4HeadSettings::*offset, double metres)
{
    devset::V4HeadSettings& s = headSettings();
    s.*offset = static_cast<float>(metres);
    emit gpsOffsetChanged(s.xOffset, s.yOffset, s.zOffset);
    sendSonarConfig();
}

void V4HeadDevice::onSetGpsOffsetX(double metres) { setGpsOffset(&devset::V4HeadSettings::xOffset, metres); }
void V4HeadDevice::onSetGpsOffsetY(double metres) { setGpsOffset(&devset::V4HeadSettings::yOffset, metres); }
void V4HeadDevice::onSetGpsOffsetZ(double metres) { setGpsOffset(&devset::V4HeadSettings::zOffset, metres); }

void V4HeadDevice::onSetSonarName(QString name)
{
    headSettings().name = name.toStdString();
    sendSonarConfig();
}

} // namespace gui
