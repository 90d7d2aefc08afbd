#pragma once

// Waits the given time while the event loop keeps running, so ticks, queued page
// events and replies are handled meanwhile. Returns at once for 0.
void delayMs(unsigned int ms);
