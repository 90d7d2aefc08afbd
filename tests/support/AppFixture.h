#pragma once

// Builds the application object once per test program, as start-up does, so that pages
// and the shell find the model, the link and the transports behind appObject.
void ensureAppObject();
