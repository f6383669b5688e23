#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <deque>

class QSocketNotifier;

/// One accepted TCP connection, on its descriptor. QTcpSocket reads whatever arrives at once and
/// closes the whole connection as soon as it sees that the client has finished sending, which
/// loses an answer still on its way to a client that half-closed after its request. This
/// channel reads only when asked, reports the end of the client's data as atEnd(), and goes on
/// writing until the answer is out.
class SocketChannel : public QObject {
    Q_OBJECT
public:
    /// Takes over an accepted, connected descriptor (made non-blocking here).
    SocketChannel(qintptr descriptor, QObject *parent = nullptr);
    ~SocketChannel() override;

    [[nodiscard]] QHostAddress peerAddress() const { return m_peer; }
    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    /// True once the client has closed its sending side: nothing more will arrive.
    [[nodiscard]] bool atEnd() const { return m_atEnd; }

    /// Up to `max` bytes of what has arrived (empty when nothing has). Reading again after
    /// readyRead() is what asks for the next readyRead().
    QByteArray read(qint64 max);
    /// Queues bytes and hands the system as many as it takes now. The bytes are kept as given
    /// (shared, not copied), so one large answer going to many clients is held once.
    void write(const QByteArray &bytes);
    /// Two pieces queued together and handed over in one call (a head and its body).
    void write(const QByteArray &first, const QByteArray &second);
    [[nodiscard]] qint64 bytesToWrite() const { return m_queued; }
    /// Closes once everything queued has been sent.
    void closeAfterWriting();
    /// Closes at once, dropping whatever is queued.
    void abort();

signals:
    void readyRead();
    void bytesWritten();
    /// Once, when the connection has closed for whatever reason.
    void closed();

private:
    void onReadable();
    void onWritable();
    void sendPending();
    void finish();

    int m_fd = -1;
    QSocketNotifier *m_reader = nullptr;
    QSocketNotifier *m_writer = nullptr;
    std::deque<QByteArray> m_out; ///< still to go, the first from m_sent on
    qsizetype m_sent = 0;
    qint64 m_queued = 0;
    bool m_atEnd = false;
    bool m_closeWhenSent = false;
    QHostAddress m_peer;
};
