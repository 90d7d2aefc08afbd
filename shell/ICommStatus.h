#pragma once

class QString;

// Sink for the link status texts; callable from any thread.
class ICommStatus
{
public:
    virtual void textChanged(const QString &text) = 0;

protected:
    ~ICommStatus() = default;
};
