/*
 * Estimates a position by repeated linearisation: the setters fill one row per observation, the
 * sigmas become a diagonal weight matrix, and solve moves the estimate until the correction is
 * small. setup comes first, since it sizes the matrices, drops the stations and zeroes the
 * estimate; a station must then be set before its observation is accepted. The estimate persists,
 * so a later solve starts where the previous one stopped, while solve replaces the result and
 * covariances only on success.
 */
#include "solvers/NavLsqProcessor.h"

#include <cmath>

namespace zephalnav {

const char* lsqStatusName(int status)
{
    // The names follow the order of LsqStatus, so a new status needs its name at the same position
    // and a higher bound in the check below.
    static const char* const Names[] = {"OK",          "BadPLIdx",   "BadPLType",     "BadMatrix",  "BadConverge",
                                        "BadDiverge",  "BadInvert",  "BadLSQNumeric", "BadSigmaInv"};
    return status >= 0 && status <= 8 ? Names[status] : "";
}

namespace {
// Inverse through a full-pivot LU; a singular matrix reports failure.
bool invert(const Eigen::MatrixXd& m, Eigen::MatrixXd& out)
{
    if (m.rows() != m.cols() || m.rows() == 0)
        return false;
    Eigen::FullPivLU<Eigen::MatrixXd> lu(m);
    if (!lu.isInvertible())
        return false;
    out = lu.inverse();
    // A nearly singular matrix can pass the rank test and still overflow, so infinities and NaN
    // count as failure too.
    return out.allFinite();
}
} // namespace

void NavLsqProcessor::setup(int observationCount, const std::vector<TPLTypes>& unknowns)
{
    m_m = observationCount > 0 ? observationCount : 0;
    m_unknowns = unknowns;
    m_u = static_cast<int>(unknowns.size());
    m_stations.assign(m_m, StationPoint{});
    m_w = Eigen::MatrixXd::Zero(m_m, m_m);
    m_c = Eigen::MatrixXd::Zero(m_u, m_u);
    m_q = Eigen::MatrixXd::Zero(m_m, m_m);
    m_estimate.setZero();
    m_status = LsqOK;
}

void NavLsqProcessor::setStation(const std::string& name, int index, double sigma, const Eigen::Vector3d& position,
                                 bool pseudo, TPLTypes type)
{
    if (index < 0 || index >= m_m) {
        m_status = LsqBadPLIdx;
        return;
    }
    StationPoint& s = m_stations[index];
    s.name = name;
    // The floor keeps the weight finite: a sigma of 0 becomes 0.001 and weighs 1,000,000.
    s.sigma = std::max(sigma, 0.001);
    s.position = position;
    s.pseudo = pseudo;
    s.type = type;
    s.active = true;
    rebuildWeights();
}

void NavLsqProcessor::setSigma(int index, double sigma)
{
    if (index < 0 || index >= m_m)
        return;
    m_stations[index].sigma = std::max(sigma, 0.001);
    rebuildWeights();
}

void NavLsqProcessor::rebuildWeights()
{
    // With only the diagonal filled, observations count as independent. Sigma 0.5 gives weight 4,
    // and an inactive station keeps weight 0.
    m_w.setZero();
    for (int i = 0; i < m_m; ++i)
        if (m_stations[i].active)
            m_w(i, i) = 1.0 / (m_stations[i].sigma * m_stations[i].sigma);
}

void NavLsqProcessor::setObservation(int index, double value)
{
    if (index < 0 || index >= m_m || !m_stations[index].active)
        return;
    m_stations[index].observedValue = value;
    m_stations[index].observed = true;
}

int NavLsqProcessor::columnOf(TPLTypes type) const
{
    for (int i = 0; i < m_u; ++i)
        if (m_unknowns[i] == type)
            return i;
    return -1;
}

bool NavLsqProcessor::solve()
{
    if (m_m == 0 || m_u == 0)
        return false;
    Eigen::MatrixXd a(m_m, m_u);
    Eigen::VectorXd r(m_m);
    Eigen::VectorXd x = Eigen::VectorXd::Zero(m_u);
    // A coordinate missing from the unknowns gets column -1 and stays at its initial value
    // throughout the solve.
    const int cx = columnOf(plcoordX), cy = columnOf(plcoordY), cz = columnOf(plcoordZ);
    if (cx >= 0) x(cx) = m_estimate.x();
    if (cy >= 0) x(cy) = m_estimate.y();
    if (cz >= 0) x(cz) = m_estimate.z();
    double previous = 0;
    m_iterations = 0;
    for (int iteration = 1; iteration <= LsqMaxIterations; ++iteration) {
        a.setZero();
        r.setZero();
        for (int i = 0; i < m_m; ++i) {
            StationPoint& s = m_stations[i];
            const Eigen::Vector3d d = m_estimate - s.position;
            switch (s.type) {
            case plrange: {
                const double rho = d.norm();
                s.computed = rho;
                // At the station itself the direction is undefined, so the row stays zero instead
                // of dividing by zero. Otherwise it holds the unit vector from station to
                // estimate: an offset of (3, 4, 0) gives range 5 and the row 0.6, 0.8, 0.
                if (rho > 0) {
                    r(i) = s.observedValue - rho;
                    if (cx >= 0) a(i, cx) = d.x() / rho;
                    if (cy >= 0) a(i, cy) = d.y() / rho;
                    if (cz >= 0) a(i, cz) = d.z() / rho;
                }
                break;
            }
            case plcoordX: case plcoordY: case plcoordZ: {
                // Relies on the three coordinate kinds being consecutive: plcoordZ is 5, minus 3
                // gives axis 2. The observed value is an offset from the station, not an absolute
                // coordinate.
                const int axis = s.type - plcoordX;
                const int column = axis == 0 ? cx : (axis == 1 ? cy : cz);
                s.computed = d(axis);
                r(i) = s.observedValue - d(axis);
                if (column >= 0)
                    a(i, column) = 1;
                break;
            }
            default:
                m_status = LsqBadPLType;
                break;
            }
        }
        const Eigen::MatrixXd atw = a.transpose() * m_w;
        const Eigen::MatrixXd n = atw * a;
        const Eigen::VectorXd atwr = atw * r;
        Eigen::MatrixXd ntnInv;
        // For an invertible n this product form equals the plain inverse of n. Observations that
        // do not fix every unknown leave n singular and end here.
        if (!invert(n.transpose() * n, ntnInv)) {
            m_status = LsqBadInvert;
            return false;
        }
        const Eigen::VectorXd dx = ntnInv * n.transpose() * atwr;
        x += dx;
        double s = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const int column = axis == 0 ? cx : (axis == 1 ? cy : cz);
            if (column >= 0) {
                m_estimate(axis) += dx(column);
                s += dx(column) * dx(column);
            }
        }
        m_iterations = iteration;
        // The first step has nothing to compare with; from the second on, a longer step than the
        // last one stops the search.
        if (iteration > 1 && s > previous) {
            m_status = LsqBadDiverge;
            return false;
        }
        previous = s;
        // s is a squared length, so the limit means a step shorter than about 0.032.
        if (s < 0.001) {
            const Eigen::VectorXd v = a * dx - r;
            // In exact arithmetic the sum is zero once the normal equations are solved; the
            // negated comparison also catches NaN.
            if (!((atw * v).sum() <= 0.001)) {
                m_status = LsqBadLSQNumeric;
                return false;
            }
            Eigen::MatrixXd c;
            if (!invert(n, c)) {
                m_status = LsqBadSigmaInv;
                return false;
            }
            m_result = m_estimate;
            m_c = c;
            m_q = (a * c) * a.transpose();
            m_status = LsqOK;
            return true;
        }
    }
    m_status = LsqBadConverge;
    return false;
}

} // namespace zephalnav
