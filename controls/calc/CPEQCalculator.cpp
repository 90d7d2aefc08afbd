#include "controls/calc/CPEQCalculator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// |H|^2 of a normalised biquad at w, in dB, written with p = 4 sin^2(w/2) so that
// it stays accurate at low frequencies.
double biquadDb(double b0, double b1, double b2, double a1, double a2, double w)
{
    const double s = std::sin(w / 2.0);
    const double p = 4.0 * s * s;
    const double numerator = (b0 + b1 + b2) * (b0 + b1 + b2) + p * (b0 * b2 * p - (b1 * (b0 + b2) + 4.0 * b0 * b2));
    const double denominator = (1.0 + a1 + a2) * (1.0 + a1 + a2) + p * (a2 * p - (a1 * (1.0 + a2) + 4.0 * a2));
    return 10.0 * (std::log10(numerator) - std::log10(denominator));
}

} // namespace

CPEQCalculator::~CPEQCalculator() = default;

double CPEQCalculator::peakingResponseDb(float f0, float gainDb, float q, float f)
{
    const double a = std::pow(10.0, double(gainDb) / 40.0);
    const double w0 = kTwoPi * double(f0) / PEAK_SAMPLE_RATE;
    const double alpha = std::sin(w0) / (2.0 * double(q));
    const double a0 = 1.0 + alpha / a;
    const double b0 = (1.0 + alpha * a) / a0;
    const double b1 = -2.0 * std::cos(w0) / a0;
    const double b2 = (1.0 - alpha * a) / a0;
    const double a1 = -2.0 * std::cos(w0) / a0;
    const double a2 = (1.0 - alpha / a) / a0;
    return biquadDb(b0, b1, b2, a1, a2, kTwoPi * double(f) / PEAK_SAMPLE_RATE);
}

double CPEQCalculator::secondOrderResponseDb(float f0, float f)
{
    const double root2 = static_cast<double>(static_cast<float>(std::sqrt(2.0)));
    const double w0 = kTwoPi * double(f0) / LOWPASS_SAMPLE_RATE;
    const double alpha = std::sin(w0) / (2.0 / root2);
    const double a0 = 1.0 + alpha;
    const double cosW0 = std::cos(w0);
    const double b0 = (1.0 - cosW0) / (2.0 * a0);
    const double b1 = (1.0 - cosW0) / a0;
    const double a1 = -2.0 * cosW0 / a0;
    const double a2 = (1.0 - alpha) / a0;
    return biquadDb(b0, b1, b0, a1, a2, kTwoPi * double(f) / LOWPASS_SAMPLE_RATE);
}

void CPEQCalculator::setBand(double hz, double gainDb, double bandQ)
{
    freq = hz;
    gain = gainDb;
    q = bandQ;
    // A bypassed band keeps its table for the moment it is switched back on.
    if (bypass)
        return;
    if (m_computed && m_computedFreq == hz && m_computedGain == gainDb && m_computedQ == bandQ &&
        m_computedType == type)
        return;

    const int k0 = freqToIndex(hz);
    const float f0 = static_cast<float>(hz);
    const float g = static_cast<float>(gainDb);
    const float fk0 = static_cast<float>(indexToFreq(k0));
    constexpr float kShelfQ = 3.0f;
    for (int i = 0; i < CURVE_POINT_COUNT; ++i) {
        const float fi = static_cast<float>(indexToFreq(i));
        switch (type) {
        case 1: // flat at the peak value below the band, the upper flank of a Q 3 peak above
            table[i] = peakingResponseDb(f0, g, kShelfQ, i <= k0 ? fk0 : fi);
            break;
        case 2:
            table[i] = peakingResponseDb(f0, g, kShelfQ, i >= k0 ? fk0 : fi);
            break;
        case 3:
            table[i] = secondOrderResponseDb(f0, fi);
            break;
        default:
            table[i] = peakingResponseDb(f0, g, static_cast<float>(bandQ), fi);
            break;
        }
    }
    m_computed = true;
    m_computedFreq = hz;
    m_computedGain = gainDb;
    m_computedQ = bandQ;
    m_computedType = type;
}

double CPEQCalculator::response(double hz)
{
    if (bypass)
        return 0.0;
    // Above the last table frequency the lookup gives 395, one past this table.
    return table[std::min(freqToIndex(hz), CURVE_POINT_COUNT - 1)];
}
