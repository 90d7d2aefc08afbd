#pragma once

#include <algorithm>

// Pending counters of the pages: an edit raises its value's counter, and each tick pass
// sends the value once while its counter is above 0. A burst of edits between two passes
// thus costs two sends at most, and the last one carries the latest value.
namespace PendingSends {

constexpr unsigned char MOST = 2;

// The slowest pages (the output channel page's band gains, the effects dialog) send on
// every third tick pass only: this many passes in a row send what every page has pending.
constexpr int PASSES_TO_SEND_ALL = 3;

inline void raise(unsigned char &counter)
{
    // More than two sends would repeat the same latest value.
    if (counter < MOST)
        ++counter;
}

// True when the value is due to be sent on this pass.
inline bool take(unsigned char &counter)
{
    if (counter == 0)
        return false;
    counter = static_cast<unsigned char>(std::min(counter, MOST) - 1);
    return true;
}

} // namespace PendingSends
