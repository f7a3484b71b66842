#include "solvers/NavFiltLsqProcessor.h"

#include <cmath>

namespace zephalnav {

namespace {
bool invertFilterMatrix(const Eigen::MatrixXd& m, Eigen::MatrixXd& out)
{
    if (m.rows() != m.cols() || m.rows() == 0)
        return false;
    Eigen::FullPivLU<Eigen::MatrixXd> lu(m);
    if (!lu.isInvertible())
        return false;
    out = lu.inverse();
    return out.allFinite();
}
int axisOf(TPLTypes t)
{
    switch (t) {
    case plcoordX: case plVelX: return 0;
    case plcoordY: case plVelY: return 1;
    case plcoordZ: case plVelZ: return 2;
    default: return -1;
    }
}
bool isPosition(TPLTypes t) { return t == plcoordX || t == plcoordY || t == plcoordZ; }
bool isVelocity(TPLTypes t) { return t == plVelX || t == plVelY || t == plVelZ; }
} // namespace

NavFiltLsqProcessor::NavFiltLsqProcessor() = default;

int NavFiltLsqProcessor::columnOf(TPLTypes type) const
{
    for (int i = 0; i < m_u; ++i)
        if (m_unknowns[i] == type)
            return i;
    return -1;
}

void NavFiltLsqProcessor::setup(const std::vector<TPLTypes>& observations, const std::vector<TPLTypes>& unknowns,
                                const std::vector<TPLTypes>& pseudo)
{
    m_m = static_cast<int>(observations.size());
    m_p = static_cast<int>(pseudo.size());
    m_u = static_cast<int>(unknowns.size());
    m_unknowns = unknowns;
    m_real.assign(m_m, StationPoint{});
    for (int i = 0; i < m_m; ++i)
        m_real[i].type = observations[i];
    m_pseudo.assign(m_p, StationPoint{});
    for (int i = 0; i < m_p; ++i) {
        m_pseudo[i].type = pseudo[i];
        m_pseudo[i].pseudo = true;
    }
    const int rows = m_m + m_p;
    m_a = Eigen::MatrixXd::Zero(rows, m_u);
    m_w1 = Eigen::MatrixXd::Zero(m_m, m_m);
    m_h = Eigen::MatrixXd::Zero(m_u, m_u);
    m_g2 = Eigen::MatrixXd::Zero(m_u, m_u);
    m_w2 = Eigen::MatrixXd::Zero(m_u, m_u);
    m_w = Eigen::MatrixXd::Zero(rows, rows);
    m_observed = Eigen::VectorXd::Zero(rows);
    m_y0 = Eigen::VectorXd::Zero(m_u);
    m_y = Eigen::VectorXd::Zero(m_u);
    m_w1Changed = m_hChanged = true;
    m_status = 0;
}

void NavFiltLsqProcessor::setStation(const std::string& name, int index, double sigma, const Eigen::Vector3d& position,
                                     TPLTypes type)
{
    if (index < 0 || index >= m_m) {
        m_status = 1;
        return;
    }
    StationPoint& s = m_real[index];
    s.name = name;
    s.sigma = std::max(sigma, 0.001);
    s.position = position;
    s.type = type;
    s.active = true;
    setSigma(index, s.sigma);
}

void NavFiltLsqProcessor::setFilterStation(const std::string& name, int index, double sigma, TPLTypes type)
{
    if (index < 0 || index >= m_p)
        return;
    StationPoint& s = m_pseudo[index];
    s.name = name;
    s.sigma = std::max(sigma, 0.001);
    s.type = type;
    s.active = true;
}

void NavFiltLsqProcessor::setSigma(int index, double sigma)
{
    if (index < 0 || index >= m_m)
        return;
    m_real[index].sigma = std::max(sigma, 0.001);
    m_w1(index, index) = 1.0 / (m_real[index].sigma * m_real[index].sigma);
    m_w1Changed = true;
}

void NavFiltLsqProcessor::setObservation(int index, uint32_t t0, uint32_t t1, double value)
{
    if (index < 0 || index >= m_m)
        return;
    m_real[index].time[0] = t0;
    m_real[index].time[1] = t1;
    m_real[index].observedValue = value;
    m_real[index].observed = true;
}

void NavFiltLsqProcessor::setProcessNoise(double sx, double sy, double sz)
{
    m_noise[0] = sx;
    m_noise[1] = sy;
    m_noise[2] = sz;
}

void NavFiltLsqProcessor::buildPriorCovariance()
{
    m_h.setZero();
    for (int i = 0; i < m_p && i < m_u; ++i)
        m_h(i, i) = m_pseudo[i].sigma * m_pseudo[i].sigma;
    m_hChanged = true;
}

void NavFiltLsqProcessor::buildProcessNoise(double dt)
{
    m_g2.setZero();
    for (int r = 0; r < m_p && r < m_u; ++r) {
        const TPLTypes t = m_pseudo[r].type;
        const int axis = axisOf(t);
        if (axis < 0)
            continue;
        const double q = m_noise[axis] * m_noise[axis];
        if (isPosition(t)) {
            m_g2(r, r) = q * std::pow(dt, 4) / 4;
        } else if (isVelocity(t)) {
            m_g2(r, r) = q * dt * dt;
            for (int p = 0; p < m_p && p < m_u; ++p)
                if (isPosition(m_pseudo[p].type) && axisOf(m_pseudo[p].type) == axis)
                    m_g2(r, p) = m_g2(p, r) = -q * std::pow(dt, 3) / 2;
        }
    }
    m_hChanged = true;
}

bool NavFiltLsqProcessor::refreshWeights()
{
    if (m_hChanged) {
        if (m_p != m_u || m_m + m_p != m_w.rows())
            return false;
        Eigen::MatrixXd w2;
        if (!invertFilterMatrix(m_h + m_g2, w2))
            return false;
        m_w2 = w2;
        m_w.block(m_m, m_m, m_p, m_p) = m_w2;
        m_hChanged = false;
    }
    if (m_w1Changed) {
        m_w.block(0, 0, m_m, m_m) = m_w1;
        m_w1Changed = false;
    }
    return true;
}

void NavFiltLsqProcessor::setState(double x, double y, double z)
{
    const int cx = columnOf(plcoordX), cy = columnOf(plcoordY), cz = columnOf(plcoordZ);
    if (cx >= 0) m_y0(cx) = x;
    if (cy >= 0) m_y0(cy) = y;
    if (cz >= 0) m_y0(cz) = z;
}

bool NavFiltLsqProcessor::startEpoch(double time)
{
    double dt = 0.99;
    if (time > m_previousTime && time - m_previousTime < 1.0 / 24.0)
        dt = std::floor((time - m_previousTime) * 86400000.0 + 0.5) / 1000.0;
    if (dt <= 0)
        return false;
    m_previousTime = time;
    m_currentTime = time;
    if (dt != m_dt) {
        m_dt = dt;
        buildProcessNoise(dt);
    }
    m_hChanged = true;
    refreshWeights();
    for (int i = 0; i < m_m; ++i)
        m_observed(i) = m_real[i].observedValue;
    for (int i = 0; i < m_p && i < m_u; ++i)
        m_observed(m_m + i) = m_y0(i);
    return true;
}

bool NavFiltLsqProcessor::solve()
{
    const int rows = m_m + m_p;
    const int cx = columnOf(plcoordX), cy = columnOf(plcoordY), cz = columnOf(plcoordZ);
    Eigen::VectorXd computed = Eigen::VectorXd::Zero(rows);
    for (int pass = 0; pass < LsqMaxIterations; ++pass) {
        m_a.setZero();
        const Eigen::Vector3d position(cx >= 0 ? m_y0(cx) : 0, cy >= 0 ? m_y0(cy) : 0, cz >= 0 ? m_y0(cz) : 0);
        for (int i = 0; i < m_m; ++i) {
            const StationPoint& s = m_real[i];
            const Eigen::Vector3d d = position - s.position;
            if (s.type == plrange) {
                const double rho = d.norm();
                if (rho == 0 || d.cwiseAbs().maxCoeff() > 1e12)
                    continue;
                computed(i) = rho;
                if (cx >= 0) m_a(i, cx) = d.x() / rho;
                if (cy >= 0) m_a(i, cy) = d.y() / rho;
                if (cz >= 0) m_a(i, cz) = d.z() / rho;
            } else if (isPosition(s.type)) {
                const int axis = axisOf(s.type);
                computed(i) = d(axis);
                const int column = columnOf(s.type);
                if (column >= 0)
                    m_a(i, column) = 1;
            } else {
                m_status = 2;
            }
        }
        for (int i = 0; i < m_p; ++i) {
            const int row = m_m + i;
            const TPLTypes t = m_pseudo[i].type;
            const int axis = axisOf(t);
            if (isPosition(t)) {
                const int pc = columnOf(t);
                const int vc = columnOf(static_cast<TPLTypes>(plVelX + axis));
                computed(row) = m_y0(pc) - (vc >= 0 ? m_y0(vc) * m_dt : 0);
                m_a(row, pc) = 1;
                if (vc >= 0)
                    m_a(row, vc) = -m_dt;
            } else if (isVelocity(t)) {
                const int vc = columnOf(t);
                computed(row) = m_y0(vc);
                m_a(row, vc) = 1;
            } else {
                m_status = 2;
            }
        }
        const Eigen::VectorXd b = m_observed - computed;
        // The weights are those the epoch started with; the covariance of
        // this solve weights the next epoch's pseudo-observations.
        if (!refreshWeights())
            return false;
        const Eigen::MatrixXd atw = m_a.transpose() * m_w;
        const Eigen::MatrixXd n = atw * m_a;
        Eigen::MatrixXd ntnInv, covariance;
        if (!invertFilterMatrix(n.transpose() * n, ntnInv) || !invertFilterMatrix(n, covariance))
            return false;
        const Eigen::VectorXd dx = ntnInv * n.transpose() * (atw * b);
        m_y0 += dx;
        if (dx.cwiseAbs().maxCoeff() > 1e12)
            return false;
        if (dx.squaredNorm() < 0.01) {
            m_h = covariance;
            m_hChanged = true;
            m_y = m_y0;
            return true;
        }
    }
    return false;
}

void NavFiltLsqProcessor::setupForBeacon()
{
    setup({plcoordX, plcoordY, plcoordZ, plrange}, {plcoordX, plcoordY, plcoordZ, plVelX, plVelY, plVelZ},
          {plcoordX, plcoordY, plcoordZ, plVelX, plVelY, plVelZ});
    const Eigen::Vector3d origin = Eigen::Vector3d::Zero();
    setStation("pX ", 0, 1.0, origin, plcoordX);
    setStation("pY ", 1, 1.0, origin, plcoordY);
    setStation("pZ ", 2, 1.0, origin, plcoordZ);
    setStation("Rng", 3, 0.1, origin, plrange);
    const char* names[] = {"fpX", "fpY", "fpZ", "fvX", "fvY", "fvZ"};
    const TPLTypes types[] = {plcoordX, plcoordY, plcoordZ, plVelX, plVelY, plVelZ};
    for (int i = 0; i < 6; ++i)
        setFilterStation(names[i], i, i < 3 ? 100.0 : 1.0, types[i]);
    setProcessNoise(0.25, 0.25, 0.25);
    m_h.setZero();
    m_h.diagonal() << 10000, 10000, 10000, 1, 1, 1;
    buildProcessNoise(0.999);
    m_hChanged = true;
    refreshWeights();
    m_y0.setZero();
}

} // namespace zephalnav
