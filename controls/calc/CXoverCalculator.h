#pragma once

#include "controls/calc/CCoordinateCalculator.h"

#include <array>

// A high-pass or low-pass filter edge, drawn as a shaped curve whose depth and steepness
// follow the device's filter code. One object holds one shape: give each channel one
// for its high-pass and another for its low-pass.
class CXoverCalculator : public CCoordinateCalculator
{
public:
    static constexpr int SHAPE_POINT_COUNT = 396; // table indexes 0..395

    CXoverCalculator() = default;
    ~CXoverCalculator() override;

    double response(double hz) override;
    virtual void setHighPass(double hz, int type);
    virtual void setLowPass(double hz, int type);

    void computeHighPass();
    void computeLowPass();

    double hpfFreq = 10.1;
    int hpfType = 0;
    double lpfFreq = 20200.0;
    int lpfType = 0;
    std::array<double, SHAPE_POINT_COUNT> table{};
};
