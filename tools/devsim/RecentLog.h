#pragma once

#include <QList>

#include <deque>
#include <optional>

namespace devsim {

// The latest items of an endless stream, with every item's position in it. An emulated
// device serves an editor for days, so it keeps only a bounded stretch of what it took,
// while counts and positions run over everything since the last clear. A stretch asked
// for by position comes whole or not at all: a caller holding a position from long ago
// gets nothing rather than later items in place of the ones it meant.
// Not locked: its owner guards it.
template <typename T> class RecentLog
{
public:
    explicit RecentLog(int limit) : m_limit(limit) {}

    void append(const T &item)
    {
        m_items.push_back(item);
        ++m_total;
        if (int(m_items.size()) > m_limit)
            m_items.pop_front();
    }

    // Forgets everything; positions start again at 0.
    void clear()
    {
        m_items.clear();
        m_total = 0;
    }

    int limit() const { return m_limit; }
    // Items appended since the last clear, which is also the position the next one gets.
    int total() const { return m_total; }
    // Position of the oldest item still kept.
    int firstKept() const { return m_total - int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const T &last() const { return m_items.back(); }

    // The kept items, oldest first.
    QList<T> recent() const { return QList<T>(m_items.cbegin(), m_items.cend()); }

    // The items from `position` on, or nothing when some of them are no longer kept (or
    // the position lies ahead of the stream).
    std::optional<QList<T>> from(int position) const
    {
        if (position < firstKept() || position > m_total)
            return std::nullopt;
        return QList<T>(m_items.cbegin() + (position - firstKept()), m_items.cend());
    }

private:
    int m_limit;
    int m_total = 0;
    std::deque<T> m_items;
};

} // namespace devsim
