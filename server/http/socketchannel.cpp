/*
 * Moves bytes between a non-blocking socket and its owner, driven by two notifiers on the event
 * loop. On the reading side a notification switches its notifier off until the owner calls read().
 * On the writing side a queue is drained at once as far as the system accepts, and the write
 * notifier is on only while something is left. Errors and orderly closing both end in abort(),
 * which sets m_fd to -1, the mark the other methods test.
 */
#include "http/socketchannel.h"

#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

SocketChannel::SocketChannel(qintptr descriptor, QObject *parent)
    : QObject(parent), m_fd(int(descriptor))
{
    // The existing flags are kept and O_NONBLOCK added, so recv() and sendmsg() return instead of
    // stalling the event loop. FD_CLOEXEC keeps programs started by exec from holding the
    // connection open.
    const int flags = ::fcntl(m_fd, F_GETFL);
    ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(m_fd, F_SETFD, FD_CLOEXEC);
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        m_peer = QHostAddress(reinterpret_cast<const sockaddr *>(&address));
    m_reader = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    m_writer = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    // An idle socket is nearly always writable, so this notifier would fire without pause if left
    // on.
    m_writer->setEnabled(false);
    connect(m_reader, &QSocketNotifier::activated, this, &SocketChannel::onReadable);
    connect(m_writer, &QSocketNotifier::activated, this, &SocketChannel::onWritable);
}

SocketChannel::~SocketChannel()
{
    if (m_fd >= 0) {
        m_reader->setEnabled(false);
        m_writer->setEnabled(false);
        ::close(m_fd);
    }
}

void SocketChannel::onReadable()
{
    // Level-triggered: quiet until the owner reads, so unread data cannot spin the loop.
    m_reader->setEnabled(false);
    emit readyRead();
}

QByteArray SocketChannel::read(qint64 max)
{
    if (m_fd < 0 || m_atEnd || max <= 0)
        return {};
    QByteArray data(max, Qt::Uninitialized);
    const ssize_t n = ::recv(m_fd, data.data(), size_t(max), 0);
    if (n > 0) {
        data.resize(n);
        m_reader->setEnabled(true);
        return data;
    }
    if (n == 0) {
        // The read notifier stays off here, since a socket at its end remains readable and would
        // wake the loop endlessly.
        m_atEnd = true; // the client has said everything; the answer may still go out
        return {};
    }
    // Nothing to read yet or an interrupted call just waits again. Any other error closes the
    // channel, so closed() can be emitted before read() returns.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        m_reader->setEnabled(true);
    else
        abort();
    return {};
}

void SocketChannel::write(const QByteArray &bytes)
{
    write(bytes, {});
}

void SocketChannel::write(const QByteArray &first, const QByteArray &second)
{
    if (m_fd < 0)
        return;
    for (const QByteArray *piece : {&first, &second}) {
        // An empty piece alone in the queue would make sendmsg() return 0, which sendPending()
        // takes for a lost client.
        if (piece->isEmpty())
            continue;
        m_out.push_back(*piece);
        m_queued += piece->size();
    }
    sendPending();
}

void SocketChannel::sendPending()
{
    constexpr int kPieces = 64;
    const qint64 before = m_queued;
    while (m_fd >= 0 && !m_out.empty()) {
        iovec pieces[kPieces];
        int count = 0;
        for (auto it = m_out.begin(); it != m_out.end() && count < kPieces; ++it, ++count) {
            const qsizetype skip = count == 0 ? m_sent : 0;
            pieces[count].iov_base = const_cast<char *>(it->constData() + skip);
            pieces[count].iov_len = size_t(it->size() - skip);
        }
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = size_t(count);
        const ssize_t n = ::sendmsg(m_fd, &message, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            break;
        if (n <= 0) {
            abort(); // the client has gone
            return;
        }
        m_queued -= n;
        // With pieces of 100 and 50 bytes and 120 sent, the first is popped and m_sent becomes 20.
        // A piece sent exactly to its end is popped too, so the front one always has bytes left.
        qint64 left = n;
        while (left > 0) {
            const qint64 rest = m_out.front().size() - m_sent;
            if (left < rest) {
                m_sent += qsizetype(left);
                break;
            }
            left -= rest;
            m_out.pop_front();
            m_sent = 0;
        }
    }
    const bool pending = !m_out.empty();
    m_writer->setEnabled(pending);
    if (m_queued != before || !pending)
        emit bytesWritten();
    // A slot on bytesWritten() may have closed the channel, hence the new test of m_fd.
    if (!pending && m_closeWhenSent && m_fd >= 0)
        finish();
}

void SocketChannel::onWritable()
{
    sendPending();
}

void SocketChannel::closeAfterWriting()
{
    m_closeWhenSent = true;
    if (bytesToWrite() == 0)
        finish();
}

void SocketChannel::finish()
{
    ::shutdown(m_fd, SHUT_WR);
    abort();
}

void SocketChannel::abort()
{
    if (m_fd < 0)
        return;
    // The notifiers go quiet before the descriptor is closed, because the system may give its
    // number to the next connection.
    m_reader->setEnabled(false);
    m_writer->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
    m_out.clear(); // what a gone client never took is freed at once
    m_queued = 0;
    m_sent = 0;
    // Emitted last, so a slot finds the channel already closed and empty, and a nested abort()
    // returns at the top without a second signal.
    emit closed();
}
