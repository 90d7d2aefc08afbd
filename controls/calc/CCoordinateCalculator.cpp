#include "controls/calc/CCoordinateCalculator.h"

#include "app/CNOVARIK.h"
#include "device/ValueTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The curves spread 10 Hz .. 22200 Hz over the width, with the logarithm kept in
// single precision as the device's own editor did, so 20200 Hz lands short of the edge.
const double kLogSpan = static_cast<double>(static_cast<float>(std::log(2220.0)));

const std::array<double, FREQUENCY_TABLE_SIZE> kTableHz = [] {
    std::array<double, FREQUENCY_TABLE_SIZE> hz{};
    for (int i = 0; i < FREQUENCY_TABLE_SIZE; ++i)
        hz[i] = i <= 118 ? frequencyTable[i] / 10.0 : double(frequencyTable[i]);
    return hz;
}();

unsigned int graphWidth()
{
    return appObject ? static_cast<unsigned int>(appObject->m_graphWidth) : 878u;
}

unsigned int graphHeight()
{
    return appObject ? static_cast<unsigned int>(appObject->m_graphHeight) : 202u;
}

// Truncation toward zero that never leaves the int range: a value past it (a huge
// drawing size, a level of infinity) takes the nearest int, and one that is not a
// number takes 0 instead of being undefined.
int truncToPixel(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

double calcIndexToFreq(int index)
{
    return kTableHz[std::clamp(index, 0, FREQUENCY_INDEX_MAX)];
}

int calcFreqToIndex(double hz)
{
    // No table frequency compares as at least a NaN: like every value above the table.
    if (std::isnan(hz))
        return FREQUENCY_INDEX_MAX;
    // The table never falls, so the first entry not below hz is the first that reaches
    // it, and repeated entries resolve to the lowest index.
    const auto end = kTableHz.begin() + FREQUENCY_INDEX_MAX;
    return static_cast<int>(std::lower_bound(kTableHz.begin(), end, hz) - kTableHz.begin());
}

CCoordinateCalculator::~CCoordinateCalculator() = default;

int CCoordinateCalculator::freqToX(double hz)
{
    if (!(hz > 0.0))
        return OFF_LEFT_X;
    return truncToPixel(graphWidth() * std::log(hz / 10.0) / kLogSpan);
}

int CCoordinateCalculator::dbToY(double db)
{
    const double h = graphHeight();
    return truncToPixel(h - (h * (db - minDb) / (maxDb - minDb) + offsetY));
}

int CCoordinateCalculator::indexToX(int index)
{
    return freqToX(indexToFreq(index));
}

double CCoordinateCalculator::reservedA(int)
{
    return 0.0;
}

double CCoordinateCalculator::reservedB(int)
{
    return 0.0;
}

double CCoordinateCalculator::indexToFreq(int index)
{
    return calcIndexToFreq(index);
}

double CCoordinateCalculator::gainToDb(int raw)
{
    return (raw - 240) / 10.0;
}

int CCoordinateCalculator::freqToIndex(double hz)
{
    return calcFreqToIndex(hz);
}

int CCoordinateCalculator::reservedC(double)
{
    return 0;
}

double CCoordinateCalculator::response(double)
{
    return 0.0;
}

void CCoordinateCalculator::setFreqRange(double min, double max)
{
    if (min < max) {
        minFreq = min;
        maxFreq = max;
    }
}

void CCoordinateCalculator::setDbRange(double min, double max)
{
    if (min < max) {
        minDb = min;
        maxDb = max;
    }
}

void CCoordinateCalculator::setSize(int w, int h)
{
    width = w;
    height = h;
}

void CCoordinateCalculator::setOffset(int x, int y)
{
    offsetX = x;
    offsetY = y;
}
