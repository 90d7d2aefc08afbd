#include "support/NamedPipe.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far longer than a refusal takes; only a reader that waits in the open meets the writer.
constexpr std::chrono::seconds READER_GRACE{5};
constexpr std::chrono::milliseconds WRITER_RETRY{100};

} // namespace

NamedPipe::NamedPipe(const QString &path) : m_path(path)
{
    m_valid = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (m_valid)
        m_writer = std::thread([this] { releaseHeldReaders(); });
}

NamedPipe::~NamedPipe()
{
    if (m_writer.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_all();
        m_writer.join();
    }
    QFile::remove(m_path);
}

void NamedPipe::releaseHeldReaders()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_finished.wait_for(lock, READER_GRACE, [this] { return m_done; }))
        return;
    const QByteArray name = QFile::encodeName(m_path);
    while (!m_done) {
        // Opened without waiting, the writer's end exists only while a reader is there; its
        // close ends that reader's read.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            m_readerHeld = true;
            ::close(fd);
        }
        m_finished.wait_for(lock, WRITER_RETRY, [this] { return m_done; });
    }
}
