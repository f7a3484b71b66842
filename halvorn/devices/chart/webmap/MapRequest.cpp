/*
 * Moves a tile request from Pending to its final state and announces each answer by
 * requestComplete, after all fields are set so that handlers can read them. Cancelling drops image
 * and corners and emits requestDestroyed instead.
 */
#include "devices/chart/webmap/MapRequest.h"

namespace gui {

MapRequest::MapRequest(int x, int y, const app::CLatLong& centre, int zoom, int mapType)
    : m_x(x), m_y(y), m_zoom(zoom), m_mapType(mapType), m_centre(centre)
{
}

void MapRequest::setCorners(const std::array<app::CLatLong, 4>& corners)
{
    m_corners = corners;
    m_hasCorners = true;
}

void MapRequest::setResult(int error, std::shared_ptr<QImage> image)
{
    if (m_state == Cancelled)
        return;
    m_statusCode = 200;
    m_errorText.clear();
    // Errors other than kQuotaRefused still end as Complete but without an image: kUnreadable
    // gives Complete and a null takeResult().
    m_image = error == 0 ? std::move(image) : nullptr;
    m_state = error == kQuotaRefused ? QuotaExceeded : Complete;
    emit requestComplete(this);
}

void MapRequest::setError(int error, int statusCode, const QString& text)
{
    if (m_state == Cancelled)
        return;
    m_state = error == kSessionFailed ? SessionFailed : error == kQuotaRefused ? QuotaExceeded : Failed;
    m_statusCode = statusCode;
    m_errorText = text;
    emit requestComplete(this);
}

void MapRequest::cancel()
{
    m_state = Cancelled;
    m_image.reset();
    m_corners = {};
    m_hasCorners = false;
    emit requestDestroyed(this);
}

std::shared_ptr<QImage> MapRequest::takeResult() const { return m_state == Complete ? m_image : nullptr; }

} // namespace gui
