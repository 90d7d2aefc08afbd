#include "controls/calc/CXoverCalculator.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185308;
constexpr double kPi = 3.141592654;

// 36 table steps make about one octave; the shapes are laid out in those steps.
constexpr int kOctaveSteps = 36;

struct FilterShape
{
    double depth;     // dB at half the corner (high-pass) or an octave above it (low-pass)
    double highPassS; // phase constant of the shape in degrees
    double lowPassS;
};

// Filter codes 1..20 of the device.
constexpr FilterShape kShapes[20] = {
    {9, 106.9079, 73.0921},  {12, 106.9079, 73.0921}, {6, 71.298, 108.702},    {15, 120.5537, 59.4463},
    {18, 120.5537, 59.4463}, {12, 82.298, 97.702},    {21, 129.4027, 50.5973}, {24, 129.4027, 50.5973},
    {18, 94.298, 85.702},    {33, 137.4027, 42.5973}, {36, 137.4027, 42.5973}, {30, 106.9079, 73.0921},
    {42, 144.5766, 35.4234}, {48, 144.5766, 35.4234}, {36, 120.5537, 59.4463}, {12, 71.3962, 108.6038},
    {12, 84.887, 95.113},    {12, 99.2024, 80.7976},  {12, 115.1926, 64.8074}, {12, 134.9264, 45.0736},
};

bool isShapedType(int type)
{
    return type >= 1 && type <= 20;
}

bool isHumpType(int type)
{
    return type >= 21 && type <= 31;
}

// sin(x)/x - 1 scaled by the depth; its limit at 0 is 0, which the division cannot give.
double sincDip(double depth, double x)
{
    return x == 0.0 ? 0.0 : depth * (std::sin(x) / x - 1.0);
}

} // namespace

CXoverCalculator::~CXoverCalculator() = default;

double CXoverCalculator::response(double hz)
{
    return table[freqToIndex(hz)];
}

void CXoverCalculator::setHighPass(double hz, int type)
{
    if (hz == hpfFreq && type == hpfType)
        return;
    hpfFreq = hz;
    hpfType = type;
    computeHighPass();
}

void CXoverCalculator::setLowPass(double hz, int type)
{
    if (hz == lpfFreq && type == lpfType)
        return;
    lpfFreq = hz;
    lpfType = type;
    computeLowPass();
}

void CXoverCalculator::computeHighPass()
{
    const int t = hpfType;
    const int h = freqToIndex(hpfFreq * 0.5);
    const int q4 = freqToIndex(hpfFreq * 0.25);
    const int c = h - q4 >= 35 ? q4 : h - 35;
    const int l = freqToIndex(lpfFreq);
    const int mid = (l + h) / 2;

    table.fill(0.0);
    if (isHumpType(t)) {
        const double p = 0.6 * (t - 21);
        for (int k = 0; k < SHAPE_POINT_COUNT; ++k) {
            const int i = k - kOctaveSteps;
            const double d = i - h;
            if (i < h)
                table[k] = p - d * d * (12.0 - p) / double((c - h) * (c - h));
            else if (i < mid && h != mid)
                table[k] = p * double(i - mid) * double(i - mid) / double((h - mid) * (h - mid));
        }
    } else if (isShapedType(t)) {
        const double depth = kShapes[t - 1].depth;
        const double s = kShapes[t - 1].highPassS;
        for (int k = 0; k < SHAPE_POINT_COUNT; ++k) {
            const double d = (k - kOctaveSteps) - h;
            const double u = (d + kOctaveSteps) * s / kOctaveSteps;
            if (u <= 0.0)
                table[k] = -3.0 + d * (depth - 3.0) / kOctaveSteps;
            else if (u < 180.0)
                table[k] = sincDip(depth, u * kTwoPi / 360.0 - kPi);
        }
    }
    // Code 0 is "off", and codes outside the device's list draw flat as well.
}

void CXoverCalculator::computeLowPass()
{
    const int t = lpfType;
    const int h = freqToIndex(lpfFreq * 0.5);
    const int c = freqToIndex(lpfFreq);
    const int g = freqToIndex(hpfFreq * 0.5);
    const int mid = (g + h) / 2;

    table.fill(0.0);
    if (isHumpType(t)) {
        // At the ends of the table the corner and half the corner can be the same index;
        // the hump then has no width and is left out rather than divided by zero.
        if (c == h)
            return;
        const double p = 0.6 * (t - 21);
        for (int k = 0; k < SHAPE_POINT_COUNT; ++k) {
            const int i = k - kOctaveSteps;
            const double d = i - h;
            if (i > h)
                table[k] = p - d * d * (12.0 - p) / double((c - h) * (c - h));
            else if (i > mid && h != mid)
                table[k] = p * double(i - mid) * double(i - mid) / double((h - mid) * (h - mid));
        }
    } else if (isShapedType(t)) {
        const double depth = kShapes[t - 1].depth;
        const double s = kShapes[t - 1].lowPassS;
        for (int k = 0; k < SHAPE_POINT_COUNT; ++k) {
            const double d = (k - kOctaveSteps) - h;
            const double v = s + d * (180.0 - s) / kOctaveSteps;
            if (v >= 180.0)
                table[k] = -3.0 + d * (3.0 - depth) / kOctaveSteps;
            else if (v > 0.0)
                table[k] = sincDip(depth, v * kTwoPi / 360.0);
        }
    }
}
