#pragma once

// Before the link is taken down, the current program is replaced, the pages switch to
// another channel or bank, the language changes or the window closes: the value typed into
// a box whose edit is still open is taken in, and what the pages hold pending is sent at
// once, while the link is up and for the channel and bank it was set on, instead of on the
// ticks to come, which would find the link down or the value replaced. Runs the pages'
// tick passes itself; offline they send nothing, as their ticks would not.
void takeInOpenEdit();
