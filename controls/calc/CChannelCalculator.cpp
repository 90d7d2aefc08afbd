/*
 * Sums the responses of non-owned component calculators at one frequency.
 */
#include "controls/calc/CChannelCalculator.h"

CChannelCalculator::~CChannelCalculator() = default;

double CChannelCalculator::response(double hz)
{
    double sum = 0.0;
    // No components gives 0.
    for (CCoordinateCalculator *component : m_components)
        sum += component->response(hz);
    return sum;
}

void CChannelCalculator::addCalculator(CCoordinateCalculator *calculator)
{
    // Null pointers are dropped.
    if (calculator)
        m_components.push_back(calculator);
}
