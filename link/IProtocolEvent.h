#pragma once

struct CommandPacket;

// Listener of finished commands; called on the protocol's worker thread once per
// record: after its last attempt, or unsent (error 1, state 0) when the engine refused
// or dropped it. The listener owns the record and frees it.
class IProtocolEvent
{
public:
    virtual void onCommandDone(CommandPacket *packet) = 0;

protected:
    ~IProtocolEvent() = default;
};
