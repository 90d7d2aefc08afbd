#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A named pipe that a test offers where a file is expected. Opening it for reading waits
// for a writer; should the code under test do so, the pipe's own writer comes after a
// while and ends the wait with an empty read, so that the test fails on what was read
// instead of hanging.
class NamedPipe
{
public:
    explicit NamedPipe(const QString &path);
    ~NamedPipe();

    NamedPipe(const NamedPipe &) = delete;
    NamedPipe &operator=(const NamedPipe &) = delete;

    bool isValid() const { return m_valid; }
    // Whether a reader had to be released by the pipe's writer.
    bool readerWasHeld() const { return m_readerHeld; }

private:
    void releaseHeldReaders();

    QString m_path;
    bool m_valid = false;
    std::atomic<bool> m_readerHeld = false;
    bool m_done = false;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::thread m_writer;
};
