#pragma once

// What the pages hold pending, sent at once instead of on the ticks to come: the steps run
// before what would lose it, and the flag that holds the link changes back meanwhile.

// Before the link is taken down, the current program is replaced, the language changes or
// the window closes: the value typed into a box whose edit is still open is taken in, and
// what the pages hold pending is sent at once, while the link is up, instead of on the
// ticks to come, which would find the link down or the value replaced. Runs the pages'
// tick passes itself; offline they send nothing, as their ticks would not.
void takeInOpenEdit();

// Before a click shows another channel, bank or mode, or changes a channel pair's link:
// the same, for the channel, bank and link the values were set on, however quickly the
// click follows the edit. The link changes already pending wait for the next tick
// meanwhile: their waits and read-back would run a later click inside this one, which
// would then finish last and undo the later choice.
void sendPendingBeforeSwitch();

// Before a link's read-back reloads every page: what the pages hold pending (a value or a
// choice made since the link was clicked) is sent, the link changes waiting as above. A
// box still being typed into stays open: its half-typed number is no value.
void sendPendingBeforeReadBack();

// True while one of the two above sends: the pages leave their link changes pending.
bool linkChangesWait();
