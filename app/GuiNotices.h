#pragma once

// Routes the core's user notices to message boxes on the GUI thread.
void installGuiNoticeHandler();
