/*
 * Moves bytes between a non-blocking descriptor and its owner, driven by two socket notifiers that
 * are switched on only while their event is wanted. Arriving data raises readyRead() once, and the
 * read notifier then stays off until read() turns it on again. Outgoing bytes collect in m_out,
 * with m_sent marking how far the system has taken them, and the write notifier is on only while
 * some remain. Errors and orderly closing both end in abort(), which closes the descriptor and
 * emits closed().
 */
#include "http/socketchannel.h"

#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

SocketChannel::SocketChannel(qintptr descriptor, QObject *parent)
    : QObject(parent), m_fd(int(descriptor))
{
    const int flags = ::fcntl(m_fd, F_GETFL);
    ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(m_fd, F_SETFD, FD_CLOEXEC);
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        m_peer = QHostAddress(reinterpret_cast<const sockaddr *>(&address));
    m_reader = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    m_writer = new QSocketNotifier(m_fd, QSocketNotifier::Write, this);
    // A socket with nothing queued can nearly always take more, so a write notifier left on would
    // fire without pause.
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
    // The read notifier stays off here: a socket at its end remains readable and would fire again
    // and again.
    if (n == 0) {
        m_atEnd = true; // the client has said everything; the answer may still go out
        return {};
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        m_reader->setEnabled(true);
    else
        abort();
    return {};
}

void SocketChannel::write(const QByteArray &bytes)
{
    if (m_fd < 0)
        return;
    // What was sent is dropped before more is queued, also on a connection that never quite
    // catches up (a live stream), so the buffer holds only what is still to go.
    if (m_sent > 0 && (m_sent == m_out.size() || m_sent >= 64 * 1024)) {
        // With 200 KiB queued and 70 KiB sent, the other 130 KiB move to the front; with 10 KiB
        // sent nothing moves, which spares a copy on each small write.
        m_out.remove(0, m_sent);
        m_sent = 0;
    }
    m_out += bytes;
    sendPending();
}

void SocketChannel::sendPending()
{
    const qsizetype before = m_sent;
    while (m_fd >= 0 && m_sent < m_out.size()) {
        const ssize_t n = ::send(m_fd, m_out.constData() + m_sent, size_t(m_out.size() - m_sent),
                                 MSG_NOSIGNAL);
        if (n > 0) {
            m_sent += n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            break;
        abort(); // the client has gone
        return;
    }
    const bool pending = m_sent < m_out.size();
    m_writer->setEnabled(pending);
    if (!pending) {
        m_out.clear();
        m_sent = 0;
    }
    if (m_sent != before || !pending)
        emit bytesWritten();
    // A slot on bytesWritten() may have closed the channel, so m_fd is tested again.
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
    m_reader->setEnabled(false);
    m_writer->setEnabled(false);
    ::close(m_fd);
    // Cleared before closed() goes out, so a slot that calls abort() again returns early and the
    // signal is not repeated.
    m_fd = -1;
    emit closed();
}
