#pragma once
// Least squares with a motion model: position and velocity, the previous
// epoch carried forward by the elapsed time as pseudo-observations weighted
// by the previous covariance plus process noise.

#include "solvers/NavLsqProcessor.h"

#include <Eigen/Dense>

#include <vector>

namespace zephalnav {

class NavFiltLsqProcessor {
public:
    NavFiltLsqProcessor();

    void setup(const std::vector<TPLTypes>& observations, const std::vector<TPLTypes>& unknowns,
               const std::vector<TPLTypes>& pseudo);
    void setStation(const std::string& name, int index, double sigma, const Eigen::Vector3d& position, TPLTypes type);
    void setFilterStation(const std::string& name, int index, double sigma, TPLTypes type);
    void setSigma(int index, double sigma);
    void setObservation(int index, uint32_t time0, uint32_t time1, double value);
    void setProcessNoise(double sx, double sy, double sz);
    void buildPriorCovariance();
    void buildProcessNoise(double dt);
    bool refreshWeights();
    void setState(double x, double y, double z);
    bool startEpoch(double time);
    bool solve();

    // The configuration the calculation processor uses for every beacon.
    void setupForBeacon();

    double dt() const { return m_dt; }
    int status() const { return m_status; }
    const Eigen::VectorXd& result() const { return m_y; }
    const Eigen::VectorXd& state() const { return m_y0; }
    const Eigen::MatrixXd& stateCovariance() const { return m_h; }
    const Eigen::MatrixXd& design() const { return m_a; }

private:
    int columnOf(TPLTypes type) const;

    int m_m = 0, m_p = 0, m_u = 0;
    std::vector<TPLTypes> m_unknowns;
    std::vector<StationPoint> m_real, m_pseudo;
    Eigen::MatrixXd m_a, m_w1, m_h, m_g2, m_w2, m_w;
    Eigen::VectorXd m_observed, m_y0, m_y;
    double m_previousTime = 0, m_currentTime = 0;
    double m_dt = 0.99;
    double m_noise[3] = {0.25, 0.25, 0.25};
    bool m_w1Changed = true, m_hChanged = true;
    int m_status = 0;
};

} // namespace zephalnav
