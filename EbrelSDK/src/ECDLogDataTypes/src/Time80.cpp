#include "ECDLogDataTypes/Time80.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <chrono>
#include <cmath>
#include <ctime>
#include <locale>
#include <sstream>

namespace {

namespace pt = boost::posix_time;

const pt::ptime& epoch()
{
    static const pt::ptime e(boost::gregorian::date(1970, 1, 1));
    return e;
}

std::string format(const pt::ptime& t, const std::string& fmt)
{
    std::ostringstream out;
    out.imbue(std::locale(out.getloc(), new pt::time_facet(fmt.c_str())));
    out << t;
    return out.str();
}

int64_t wholeMilliseconds(double seconds)
{
    // Out-of-range values are clamped so the conversion stays defined.
    double ms = seconds * 1000.0;
    if (!(ms > -9.0e15))
        return ms != ms ? 0 : int64_t(-9.0e15);
    if (ms > 9.0e15)
        return int64_t(9.0e15);
    return static_cast<int64_t>(ms);
}

} // namespace

CTime80::CTime80()
{
    // The whole second of the clock currentSeconds() reads: time() reads a
    // coarser clock that, for a few milliseconds after a second begins, can
    // still give the one before it.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    m_seconds = double(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

double CTime80::currentSeconds()
{
    using namespace std::chrono;
    int64_t micro = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return double(micro) / 1000000.0;
}

std::string CTime80::toString(std::string fmt) const
{
    pt::ptime t = epoch() + pt::microseconds(wholeMilliseconds(m_seconds) * 1000);
    return format(t, fmt);
}

std::string CTime80::toLocalString(std::string fmt) const
{
    int64_t ms = wholeMilliseconds(m_seconds);
    int64_t whole = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    int64_t rest = ms - whole * 1000;
    std::time_t secs = static_cast<std::time_t>(whole);
    std::tm local{};
    if (!localtime_r(&secs, &local))
        return toString(fmt);
    pt::ptime t = pt::ptime_from_tm(local) + pt::milliseconds(rest);
    return format(t, fmt);
}
