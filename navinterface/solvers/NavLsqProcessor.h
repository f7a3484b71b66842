/*
 * Declares the solver and the station records it works on. A caller sizes it with setup, describes
 * each station, feeds observed values and a starting position, then calls solve and reads the
 * result; status gives the reason when a solve fails.
 */
#pragma once
// Gauss-Newton weighted least squares over coordinate and range
// observations from stations, with the solution's covariance.

#include "solvers/PlTypes.h"

#include <Eigen/Dense>

#include <string>
#include <vector>

namespace zephalnav {

// The values index the table in lsqStatusName, so their order must match it.
enum LsqStatus : int {
    LsqOK = 0, LsqBadPLIdx, LsqBadPLType, LsqBadMatrix, LsqBadConverge, LsqBadDiverge, LsqBadInvert,
    LsqBadLSQNumeric, LsqBadSigmaInv
};
const char* lsqStatusName(int status);

constexpr int LsqMaxIterations = 41;

struct StationPoint {
    std::string name;
    TPLTypes type = plnull;
    bool active = false;
    bool pseudo = false;
    bool observed = false;
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
    double observedValue = 0;
    double computed = 0;
    double sigma = 1;
    uint32_t time[2] = {0, 0};
};

class NavLsqProcessor {
public:
    void setup(int observationCount, const std::vector<TPLTypes>& unknowns);
    void setStation(const std::string& name, int index, double sigma, const Eigen::Vector3d& position, bool pseudo,
                    TPLTypes type);
    void setSigma(int index, double sigma);
    void setObservation(int index, double value);
    // Call this after setup, which resets the estimate to zero.
    void setInitialPosition(double x, double y, double z) { m_estimate = Eigen::Vector3d(x, y, z); }
    bool solve();

    int status() const { return m_status; }
    int iterations() const { return m_iterations; }
    const Eigen::Vector3d& result() const { return m_result; }
    const Eigen::MatrixXd& covariance() const { return m_c; }
    const Eigen::MatrixXd& adjustedCovariance() const { return m_q; }
    // The index is not checked; it must lie below the count given to setup.
    const StationPoint& station(int i) const { return m_stations[i]; }

private:
    void rebuildWeights();
    int columnOf(TPLTypes type) const;

    int m_m = 0, m_u = 0;
    std::vector<TPLTypes> m_unknowns;
    std::vector<StationPoint> m_stations;
    // Working point, moved by each iteration even when the solve fails later; m_result takes its
    // value on convergence.
    Eigen::Vector3d m_estimate = Eigen::Vector3d::Zero();
    Eigen::Vector3d m_result = Eigen::Vector3d::Zero();
    Eigen::MatrixXd m_w, m_c, m_q;
    int m_status = LsqOK;
    int m_iterations = 0;
};

} // namespace zephalnav
