#pragma once
// One web-map tile asked of the web map service: where it is, and once
// answered its image or why there is none. Answered once; a cancelled
// request ignores every later answer. GUI thread only.

#include "application/geodesy/ChartTypes.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <array>
#include <memory>

namespace gui {

class MapRequest : public QObject {
    Q_OBJECT
public:
    enum State : int {
        Pending = 0,
        Complete = 2,
        Cancelled = 3,
        Failed = 4,
        SessionFailed = 5,
        QuotaExceeded = 6,
    };
    // Codes the service passes itself; all others are the reply's network error.
    static constexpr int kQuotaRefused = 202;   // QNetworkReply::ContentOperationNotPermittedError
    static constexpr int kUnreadable = 203;     // QNetworkReply::ContentNotFoundError
    static constexpr int kSessionFailed = 8;    // QNetworkReply::NetworkSessionFailedError

    MapRequest(int x, int y, const app::CLatLong& centre, int zoom, int mapType);

    int x() const { return m_x; }
    int y() const { return m_y; }
    int zoom() const { return m_zoom; }
    int mapType() const { return m_mapType; }
    app::CLatLong centre() const { return m_centre; }
    State state() const { return m_state; }
    int statusCode() const { return m_statusCode; }
    QString errorText() const { return m_errorText; }
    bool isFinished() const { return m_state >= Complete; }
    bool sameTile(int x, int y, int zoom, int mapType) const
    {
        return m_x == x && m_y == y && m_zoom == zoom && m_mapType == mapType;
    }

    // North-west, south-west, north-east, south-east; empty after cancel.
    const std::array<app::CLatLong, 4>& corners() const { return m_corners; }
    bool hasCorners() const { return m_hasCorners; }
    void setCorners(const std::array<app::CLatLong, 4>& corners);

    void setResult(int error, std::shared_ptr<QImage> image);
    void setError(int error, int statusCode, const QString& text);
    void cancel();
    // The image while Complete, otherwise none.
    std::shared_ptr<QImage> takeResult() const;

signals:
    void requestComplete(const gui::MapRequest* request);
    void requestDestroyed(const gui::MapRequest* request);

private:
    int m_x;
    int m_y;
    int m_zoom;
    int m_mapType;
    app::CLatLong m_centre;
    std::array<app::CLatLong, 4> m_corners{};
    bool m_hasCorners = false;
    State m_state = Pending;
    int m_statusCode = 0;
    QString m_errorText;
    std::shared_ptr<QImage> m_image;
};

using MapRequestPtr = std::shared_ptr<MapRequest>;

} // namespace gui
