#pragma once

#include "controls/calc/CCoordinateCalculator.h"

#include <vector>

// The response of one channel: the sum of its band and filter calculators.
class CChannelCalculator : public CCoordinateCalculator
{
public:
    CChannelCalculator() = default;
    ~CChannelCalculator() override;

    double response(double hz) override;
    // Appends a component; the channel does not own it.
    virtual void addCalculator(CCoordinateCalculator *calculator);

    const std::vector<CCoordinateCalculator *> &components() const { return m_components; }

private:
    std::vector<CCoordinateCalculator *> m_components;
};
