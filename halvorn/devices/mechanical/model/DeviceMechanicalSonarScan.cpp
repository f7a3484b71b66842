// Pings into the scan image and the zoom image.
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include "devices/mechanical/scan/ScanTiming.h"

#include <QMetaMethod>

#include <algorithm>

namespace gui {

// Takes one ping through the scan image, the dynamic range and the zoom image, then tells the
// views. The signals come last, so listeners find the model already up to date.
void DeviceMechanicalSonar::onProcessSonarDataReplyMsg(mechsonar::SonarDataReplyMsg reply)
{
    getStatus().setReceiving(true);
    mechsonar::PingContext context;
    context.userBlockReceived = m_sonUserReceived || m_digSonUserReceived;
    context.sonUserReceived = m_sonUserReceived;
    context.busy = getStatus().isBusy();
    context.passive = isPassive();
    // These point into m_settings, so m_scan works on the live limits and controls instead of
    // copies.
    context.leftLimit = &m_settings.head.leftLimit;
    context.rightLimit = &m_settings.head.rightLimit;
    context.headControls = &m_settings.head.headControl;
    const mechsonar::PingResult result = m_scan.process(reply, context);
    if (result.rebootRequested) {
        emit rebootSonar();
        // The busy mark is handed to m_scan with the pings that follow; onProcessDigSonarBBUserMsg
        // clears it once the head answers with its user block.
        getStatus().setBusy(true);
        return;
    }
    // Formatting a diagnostic per ping costs more than the ping itself: only for a listener.
    const bool listened = isSignalConnected(QMetaMethod::fromSignal(&DeviceMechanicalSonar::displayDiagnosticsString));
    if (listened) {
        if (result.bearingKnown)
            diagnose(mechsonar::bearingDiagnostic(result.bearing));
        for (const std::string& text : result.diagnostics)
            diagnose(QString::fromStdString(text));
    }
    // The head is put right also by a ping that holds no line or no samples.
    for (int i = 0; i < result.parameterResends; ++i)
        applySonarParams();
    if (!result.processed)
        return;
    if (result.mean && result.peak) {
        // The samples are added before the limits are announced, so automatic limits already
        // include this ping.
        m_dynamicRange.addSamples(static_cast<int>(*result.mean), static_cast<int>(*result.peak), false);
        announce(KeyMeanPeak, QVariantList{QVariant(uint(*result.mean)), QVariant(uint(*result.peak))});
        if (m_dynamicRange.automatic())
            announce(KeyDynamicLimits, QVariantList{QVariant(uint(std::max(0, m_dynamicRange.minimum()))),
                                                    QVariant(uint(std::max(0, m_dynamicRange.maximum())))});
    }
    if (isPassive()) {
        // A passive model takes bins, range, gain and channel from the ping itself. This must
        // precede processZoomPart, which uses the bin count. A range of 250 is announced as 25.0,
        // and the scan rectangle is marked for renewal.
        m_settings.head.numBins = reply.binCount();
        m_rangeDm = m_settings.head.rangeDm = reply.rangeDm();
        announce(KeyRange, m_rangeDm / 10.0);
        m_scanRectDirty = true;
        announce(KeyPingGain, double(mechsonar::gainPercentOfRaw(reply.gain())));
        announce(KeyChannel2, (reply.headControls() & devset::ParamsBInfo::kUseChannel2) ? 1 : 0);
    }
    processZoomPart(reply);
    emit processSonarDataReplyMsg(reply);
    emit updated();
}

void DeviceMechanicalSonar::processZoomPart(const mechsonar::SonarDataReplyMsg& reply)
{
    std::uint32_t zl = m_settings.zoom.leftLimit;
    std::uint32_t zr = m_settings.zoom.rightLimit;
    std::uint32_t b = reply.bearing();
    // A zoom sector across the zero step has its left limit above its right. With N steps in a
    // turn, limits N-100 and 100 and bearing 50 become N-100, N+100 and N+50, so the plain
    // comparison below holds.
    if (zl > zr) {
        zr += mechsonar::kStepsPerTurn;
        if (b < zl)
            b += mechsonar::kStepsPerTurn;
    }
    if (reply.carriesZoom()) {
        if (isPassive() && !m_settings.zoomOn) {
            m_settings.zoomOn = true;
            announce(KeyZoomOn, true);
        }
        // A ping with zoom data shows that the head is zooming, so the three requests are
        // available again.
        m_zoomRerequest = true;
        m_zoomRerequests = 0;
        const mechsonar::ZoomPingResult result =
            m_zoomImage.process(reply, m_settings.zoom, m_settings.head.numBins, isPassive());
        for (const std::string& text : result.diagnostics)
            diagnose(QString::fromStdString(text));
        if (result.area) {
            const QRectF area(result.area->x, result.area->y, result.area->width, result.area->height);
            // The first area is announced even if it equals the stored one, since listeners have
            // not yet heard of it from a ping.
            if (area != m_zoomArea || m_firstZoomArea) {
                m_firstZoomArea = false;
                m_zoomArea = area;
                announce(KeyZoomArea, area);
            }
        }
        return;
    }
    // Zoom is on and the bearing lies strictly inside the sector, yet the ping had no zoom data:
    // the request is repeated. After the third repeat it stops until a ping with zoom data
    // arrives.
    if (m_settings.zoomOn && zl < b && b < zr && m_zoomRerequest) {
        emit zoomOn(m_settings.zoom);
        if (++m_zoomRerequests >= 3) {
            m_zoomRerequest = false;
            m_zoomRerequests = 0;
        }
    }
}

} // namespace gui
