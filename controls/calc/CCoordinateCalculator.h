#pragma once

// Maps frequencies, table indexes and levels of the equaliser graph to pixels. The
// base answers 0 dB everywhere; the band, filter and channel calculators derive from it.
// The pixel mappings use the graph's drawing size held by the application object,
// read at every call, not the size recorded with setSize.
class CCoordinateCalculator
{
public:
    CCoordinateCalculator() = default;
    virtual ~CCoordinateCalculator();

    CCoordinateCalculator(const CCoordinateCalculator &) = delete;
    CCoordinateCalculator &operator=(const CCoordinateCalculator &) = delete;

    virtual int freqToX(double hz);
    virtual int dbToY(double db);
    virtual int indexToX(int index);
    virtual double reservedA(int);
    virtual double reservedB(int);
    virtual double indexToFreq(int index);
    virtual double gainToDb(int raw);
    virtual int freqToIndex(double hz);
    virtual int reservedC(double);
    virtual double response(double hz);
    virtual void setFreqRange(double min, double max);
    virtual void setDbRange(double min, double max);
    virtual void setSize(int width, int height);
    virtual void setOffset(int x, int y);

    double minFreq = 10.0;
    double maxFreq = 20200.0;
    double minDb = -27.0;
    double maxDb = 15.0;
    int width = 394;
    int height = 180;
    int offsetX = 0;
    int offsetY = 0;
};

// Number of frequency-table points a curve is drawn through (indexes 0..394).
constexpr int CURVE_POINT_COUNT = 395;

// Where a frequency of 0 Hz or less lies: left of every drawing, so a line started there
// runs in from beyond the left edge. Stated outright because log(0) is -infinity, which
// has no int value.
constexpr int OFF_LEFT_X = -2147483647 - 1;

// Hz of a frequency-table index from the integer table (tenths of a hertz below 119);
// the index is limited to 0..395.
double calcIndexToFreq(int index);
// First index of 0..394 whose frequency is at least hz; 395 when none is.
int calcFreqToIndex(double hz);
