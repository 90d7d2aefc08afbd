#pragma once

#include "controls/calc/CCoordinateCalculator.h"

#include <array>

// One parametric band. Its response at the table frequencies is computed when the band
// changes and looked up afterwards, so drawing costs no filter evaluation.
class CPEQCalculator : public CCoordinateCalculator
{
public:
    CPEQCalculator() = default;
    ~CPEQCalculator() override;

    double response(double hz) override;

    // Set type and bypass first: the table is computed from them here.
    void setBand(double hz, double gainDb, double q);

    // Sampling rates of the device's two filter sections, in Hz.
    static constexpr double PEAK_SAMPLE_RATE = 96000.0;
    static constexpr double LOWPASS_SAMPLE_RATE = 192000.0;

    // dB of a peaking biquad centred on f0 with the given gain and Q, at f.
    static double peakingResponseDb(float f0, float gainDb, float q, float f);
    // dB of a second-order low-pass (Q = 1/sqrt 2) with cutoff f0, at f.
    static double secondOrderResponseDb(float f0, float f);

    double freq = 0.0;
    double gain = 0.0;
    double q = 0.0;
    int type = 0; // 0 peak, 1 low shelf, 2 high shelf, 3 second-order low-pass
    bool bypass = false;
    std::array<double, CURVE_POINT_COUNT> table{};

private:
    // What the table was last computed from: a call with the same band costs nothing.
    bool m_computed = false;
    double m_computedFreq = 0.0;
    double m_computedGain = 0.0;
    double m_computedQ = 0.0;
    int m_computedType = 0;
};
