/*
 * Talks to the restaurant's server: each public request names an action, posts it as JSON to one
 * script and hands the decoded answer to `ok`, or a ProviderError to `fail`. post() builds the
 * request from the saved preferences, bound() puts a deadline and a size cap on the reply, and
 * finished() decides the outcome and runs the request's own parser. Parsers report bad data by
 * throwing, and finished() turns those exceptions into Format failures. Callbacks arrive from the
 * event loop, after post() has returned, and are dropped when the context object given with the
 * request has been destroyed.
 */
#include "backend/databaseprovider.h"

#include "backend/charset.h"
#include "platform/console.h"
#include "platform/preferencias.h"

#include <algorithm>

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

namespace {

const QString kScript = QStringLiteral("quintorapi.php");

// The failure a request reports for a status other than 200. The trace and the status stay blank
// here: post() fills in the first and finished() the second.
ProviderError failureValue(const char *text)
{
    return ProviderError{ProviderError::Kind::Status, QString::fromLatin1(text), QString(), 0};
}

/// A size for error texts: "32 MiB", "64 KiB" or "1000 bytes".
QString sizeText(qint64 bytes)
{
    // Only whole units are shortened, so the text is exact: 1572864 is no whole number of MiB and
    // becomes "1536 KiB", while 1536 stays "1536 bytes".
    if (bytes > 0 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    if (bytes > 0 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString traceOf(const char *operation, const QString &action, const QString &url)
{
    return QStringLiteral("    en DatabaseProvider.%1 (action \"%2\") -> %3")
        .arg(QString::fromLatin1(operation), action,
             url.isEmpty() ? QStringLiteral("(sin URL)") : url);
}

/// A request body that can be read once and never rewound. Qt's HTTP layer silently sends a
/// request a second time when the connection closes before any answer arrives; for a POST that the
/// server has already acted on (an order stored just before the server died) that would store the
/// order twice without anybody knowing. With a body it cannot rewind, it reports the broken
/// connection instead, and the caller decides (the customer's "Reintentar").
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray data, QObject *parent) : QIODevice(parent), m_data(std::move(data))
    {
        // Opened at once, because the network layer needs a device that is already readable.
        open(QIODevice::ReadOnly);
    }
    [[nodiscard]] bool isSequential() const override { return true; }
    bool reset() override { return false; }
    [[nodiscard]] qint64 bytesAvailable() const override
    {
        // The base class adds the bytes QIODevice has already taken into its own buffer but not
        // yet handed out; without them the tail of the body could look as if it were gone.
        return m_data.size() - m_read + QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        // Never copies past the end: 10 bytes read with `max` 4 come out as 4, 4 and 2, and the
        // next call returns -1.
        const qint64 n = qMin(max, qint64(m_data.size()) - m_read);
        if (n <= 0)
            return -1; // the end: nothing more will come
        memcpy(out, m_data.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

} // namespace

DatabaseProvider::DatabaseProvider(QNetworkAccessManager *network, Preferencias *preferencias,
                                   QObject *parent)
    : QObject(parent), m_network(network), m_preferencias(preferencias)
{
}

// Without a saved `servidor`, "db_host" is sent as null rather than left out. `member` is the one
// optional field, and a null pointer omits it.
QByteArray DatabaseProvider::envelope(const std::optional<QString> &servidor, const QString &action,
                                      const char *member, const Json &value)
{
    Json body = Json::object();
    body["db_host"] = servidor ? Json(servidor->toStdString()) : Json(nullptr);
    body["action"] = action.toStdString();
    if (member)
        body[member] = value;
    // With the replace handler, text that is not valid UTF-8 is sent with replacement characters;
    // the default handler would throw, and post() has no catch around this call.
    const std::string text = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

Json DatabaseProvider::decodeJson(const QString &text)
{
    return JsonFields::decode(text);
}

Json DatabaseProvider::decodeObject(const QString &text)
{
    Json answer = decodeJson(text);
    JsonFields::requireObject(answer, "la respuesta");
    return answer;
}

namespace {
// Returns a reference, so `answer` must outlive its use. The null for an absent member is static
// for the same reason, and callers cannot tell an absent member from one that is null.
const Json &listMember(const Json &answer, const char *member)
{
    JsonFields::requireObject(answer, "la respuesta");
    static const Json missing;
    const auto it = answer.find(member);
    return it == answer.end() ? missing : *it;
}
} // namespace

Lista<familias> DatabaseProvider::parseFamilias(const Json &a)
{
    return Catalogo::fromJsonArray<familias>(listMember(a, "familias"), "familias");
}

Lista<articulos> DatabaseProvider::parseArticulos(const Json &a)
{
    return Catalogo::fromJsonArray<articulos>(listMember(a, "articulos"), "articulos");
}

double DatabaseProvider::parseTasa_IVA(const Json &a)
{
    JsonFields::requireObject(a, "la respuesta");
    return JsonFields::real(a, "tasa_IVA");
}

Lista<extras> DatabaseProvider::parseExtras(const Json &a)
{
    return Catalogo::fromJsonArray<extras>(listMember(a, "extras"), "extras");
}

Lista<salsas> DatabaseProvider::parseSalsas(const Json &a)
{
    return Catalogo::fromJsonArray<salsas>(listMember(a, "salsas"), "salsas");
}

Lista<picores> DatabaseProvider::parsePicores(const Json &a)
{
    return Catalogo::fromJsonArray<picores>(listMember(a, "picores"), "picores");
}

Lista<imagenes> DatabaseProvider::parseImagenes(const Json &a)
{
    return Catalogo::fromJsonArray<imagenes>(listMember(a, "imagenes"), "imagenes");
}

std::optional<QString> DatabaseProvider::parsePedido(const Json &a)
{
    JsonFields::requireObject(a, "la respuesta");
    return JsonFields::text(a, "pedido");
}

// Sends an empty action and takes an empty body as success. A 200 with no text gives true, a 200
// with any text gives false, a 500 gives false, and a time-out goes to `fail`.
void DatabaseProvider::conecctionIntent(QObject *context, Ok<bool> ok, Fail fail)
{
    // Any status other than 200 is the result false, not a failure.
    auto onText = [ok](const QString &text) {
        Console::print(text);
        ok(text.isEmpty());
    };
    post(Call("conecctionIntent", QString()), context, onText, failureValue("false"),
         [ok, fail](const ProviderError &e) {
             if (e.kind == ProviderError::Kind::Status)
                 ok(false);
             else
                 fail(e);
         });
}

void DatabaseProvider::getArticles(QObject *context, Ok<ArticlesAnswer> ok, Fail fail)
{
    post(
        Call("getArticles", QStringLiteral("consulta_articulos")), context,
        [ok](const QString &text) {
            // All three parts are parsed before `ok` is called, so a fault in one fails the whole
            // request and the caller never receives a partial catalogue.
            const Json answer = decodeObject(text);
            ArticlesAnswer result;
            result.familiasLista = parseFamilias(answer);
            result.articulosLista = parseArticulos(answer);
            result.tasaIVA = parseTasa_IVA(answer);
            ok(std::move(result));
        },
        failureValue("[]"), fail);
}

void DatabaseProvider::getExtras(QObject *context, Ok<Lista<extras>> ok, Fail fail)
{
    post(
        Call("getExtras", QStringLiteral("consulta_extras")), context,
        [ok](const QString &text) { ok(parseExtras(decodeObject(text))); }, failureValue("[]"),
        fail);
}

void DatabaseProvider::getSalsas(QObject *context, Ok<Lista<salsas>> ok, Fail fail)
{
    post(
        Call("getSalsas", QStringLiteral("consulta_salsas")), context,
        [ok](const QString &text) { ok(parseSalsas(decodeObject(text))); }, failureValue("[]"),
        fail);
}

void DatabaseProvider::getPicores(QObject *context, Ok<Lista<picores>> ok, Fail fail)
{
    post(
        Call("getPicores", QStringLiteral("consulta_picores")), context,
        [ok](const QString &text) { ok(parsePicores(decodeObject(text))); }, failureValue("[]"),
        fail);
}

// `archivos` travels as a single JSON string, whatever list it holds; it is not turned into a JSON
// array here.
void DatabaseProvider::comparaImagenesArticulos(const QString &archivos, QObject *context,
                                                Ok<Lista<imagenes>> ok, Fail fail)
{
    post(
        Call("comparaImagenesArticulos", QStringLiteral("compara_imagenes_articulos"), "archivos",
             Json(archivos.toStdString())),
        context,
        [ok](const QString &text) {
            Console::print(text);
            ok(parseImagenes(decodeObject(text)));
        },
        failureValue("[]"), fail);
}

void DatabaseProvider::comparaImagenesFamilias(const QString &archivos, QObject *context,
                                               Ok<Lista<imagenes>> ok, Fail fail)
{
    post(
        Call("comparaImagenesFamilias", QStringLiteral("compara_imagenes_familias"), "archivos",
             Json(archivos.toStdString())),
        context,
        [ok](const QString &text) {
            Console::print(text);
            ok(parseImagenes(decodeObject(text)));
        },
        failureValue("[]"), fail);
}

void DatabaseProvider::cargaImagen(qint64 foto, QObject *context, Ok<std::optional<QString>> ok,
                                   Fail fail)
{
    post(
        {"cargaImagen", QStringLiteral("carga_imagen"), "foto", Json(foto)}, context,
        [ok](const QString &text) {
            // This answer is a bare JSON string or null, not an object, hence decodeJson() instead
            // of decodeObject(). Null becomes an empty optional, which is a successful answer and
            // not a failure.
            const Json value = decodeJson(text);
            if (value.is_null()) {
                ok(std::nullopt);
                return;
            }
            if (!value.is_string())
                throw TypeError(
                    QStringLiteral("Error de tipo: la imagen debe ser texto o null, llegó %1")
                        .arg(JsonFields::typeName(value)));
            ok(QString::fromStdString(value.get_ref<const std::string &>()));
        },
        failureValue("[]"), fail);
}

// Any 200 counts as saved: the body is printed but not examined.
void DatabaseProvider::guardaProceso(const QString &detalles, QObject *context, Ok<bool> ok,
                                     Fail fail)
{
    Console::print(QStringLiteral("Detalles del proceso: ") + detalles);
    post(
        Call("guardaProceso", QStringLiteral("guarda_proceso"), "detalles",
             Json(detalles.toStdString())),
        context,
        [ok](const QString &text) {
            Console::print(QStringLiteral("- Guardado de proceso -  ") + text);
            ok(true);
        },
        failureValue("false"), fail);
}

void DatabaseProvider::eliminaProceso(QObject *context, Ok<bool> ok, Fail fail)
{
    Call call("eliminaProceso", QStringLiteral("elimina_proceso"));
    // finished() then skips the character set decoding and passes an empty text, so the content of
    // the body cannot make a deletion fail. The deadline and the size cap still apply.
    call.readsText = false;
    post(
        call, context, [ok](const QString &) { ok(true); }, failureValue("false"), fail);
}

// Four 32-bit numbers from the system generator make 16 bytes, written as 32 lowercase hexadecimal
// digits. terminalId() checks for exactly this form, so the two must change together.
QByteArray DatabaseProvider::nuevaClave()
{
    quint32 bits[4];
    QRandomGenerator::system()->fillRange(bits);
    return QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex();
}

QByteArray DatabaseProvider::terminalId() const
{
    const std::optional<QString> kept = m_preferencias->getString(kTerminalKey);
    // A stored value of another length, or with uppercase or other characters, is replaced by a
    // new id and overwritten. What goes into the request header is therefore always 32 hexadecimal
    // digits.
    if (kept && kept->size() == 32 &&
        std::all_of(kept->cbegin(), kept->cend(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
        }))
        return kept->toLatin1();
    const QByteArray id = nuevaClave();
    m_preferencias->setString(kTerminalKey, QString::fromLatin1(id));
    return id;
}

void DatabaseProvider::guardaComanda(const QString &detalles, const QByteArray &clave,
                                     QObject *context, Ok<std::optional<QString>> ok, Fail fail)
{
    Call call("guardaComanda", QStringLiteral("guarda_comanda"), "detalles",
              Json(detalles.toStdString()));
    // A retry is recognised only if the caller passes the same `clave` again; a new one makes it a
    // new order. An empty one sends no key at all.
    call.clave = clave;
    post(
        call,
        context,
        [ok](const QString &text) {
            Console::print(text);
            ok(parsePedido(decodeObject(text)));
        },
        failureValue("0"), fail);
}

void DatabaseProvider::post(const Call &call, QObject *context, OnText onText,
                            ProviderError statusFailure, Fail fail)
{
    // Two different settings: `host` is the machine the request goes to, while `servidor` only
    // travels inside the body as "db_host".
    const std::optional<QString> servidor = m_preferencias->getString(QStringLiteral("servidor"));
    const std::optional<QString> host = m_preferencias->getString(QStringLiteral("host"));
    // The QPointer turns null when the context is destroyed. `hadContext` tells that case, where
    // callbacks must be dropped, from a request made without a context, where they must still run.
    const QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;

    auto failSoon = [=, this](const QString &text, const QString &url) {
        ProviderError e{ProviderError::Kind::Transport, text,
                        traceOf(call.operation, call.action, url)};
        // Deferred to the event loop so that `fail` never runs inside the caller's own call, just
        // as with network failures. The context is checked again when the timer fires, since it
        // may have gone by then.
        QTimer::singleShot(0, this, [=] {
            if (!hadContext || guard)
                fail(e);
        });
    };

    if (!host) {
        failSoon(QStringLiteral("No hay dirección del servidor: \"host\" no está guardado"),
                 QString());
        return;
    }
    const QString urlText = QStringLiteral("http://") + *host + QLatin1Char('/') + kScript;
    const QUrl url(urlText, QUrl::StrictMode);
    // A host saved as an empty text gets past the check above and is caught here, because the URL
    // then has no host part.
    if (!url.isValid() || url.host().isEmpty()) {
        failSoon(QStringLiteral("URL no válida: %1").arg(urlText), urlText);
        return;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/json; charset=utf-8"));
    request.setRawHeader("Connection", "close");
    // Extensions that a server which does not know them ignores: which terminal asks, and for
    // "guarda_comanda" which order this is, so that a retry is recognised as one.
    request.setRawHeader("X-Terminal-Id", terminalId());
    // The quotes are part of the header's value, which is a quoted string.
    if (!call.clave.isEmpty())
        request.setRawHeader("Idempotency-Key", '"' + call.clave + '"');
    // A redirect is not followed: its 3xx status reaches finished() and becomes a Status failure,
    // so the body is never sent on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // This limit is about silence: it starts again whenever data moves. A server that trickles its
    // answer never meets it, which is why bound() adds a deadline for the whole exchange.
    request.setTransferTimeout(m_timeoutMs);
    // Sent from a body that cannot be rewound and is not buffered, so the request goes out once.
    const QByteArray body = envelope(servidor, call.action, call.member, call.value);
    // A sequential device cannot tell its total size, and with buffering turned off below Qt
    // cannot measure it either, so the length has to be declared here.
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new OneShotBody(body, nullptr);
    QNetworkReply *reply = m_network->post(request, device);
    // The reply does not exist until post() returns, so the body starts without a parent and is
    // handed over here. It must live as long as the reply reads from it, and is then deleted with
    // it.
    device->setParent(reply);
    statusFailure.trace = traceOf(call.operation, call.action, urlText);
    // Shared between the handlers set up in bound(), which write the reason for cutting the reply
    // short, and the handler below, which reads it. An empty text means the reply ended by itself.
    const auto ended = std::make_shared<QString>();
    bound(reply, ended);
    connect(reply, &QNetworkReply::finished, this, [=, this] {
        finished(reply, *ended, call, guard, hadContext, onText, statusFailure, fail);
    });
}

void DatabaseProvider::bound(QNetworkReply *reply, const std::shared_ptr<QString> &ended) const
{
    // The reason is kept at once, and finished() reports it as the failure however the reply
    // ends. abort() finishes the reply there and then, except while Qt announces the headers,
    // which it does not expect to be interrupted: that one is aborted from the event loop.
    const auto end = [reply, ended](const QString &why, bool now = true) {
        // The first reason wins, and a reply that has already finished is left alone. The reason
        // is stored before abort() because abort() emits finished() at once, and the text has to
        // be there by then.
        if (!ended->isEmpty() || reply->isFinished())
            return;
        *ended = why;
        if (now)
            reply->abort();
        else
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    };

    // A child of the reply, so it disappears with it. It is started once and never restarted: it
    // counts from the sending of the request, whatever data arrives in between.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent, which on a long deadline amounts to
    // seconds.
    deadline->setTimerType(Qt::PreciseTimer);
    connect(deadline, &QTimer::timeout, reply, [end, ms = m_deadlineMs] {
        end(QStringLiteral("Tiempo de espera agotado: el servidor no terminó de responder en %1 s")
                .arg(ms / 1000.0));
    });
    deadline->start(m_deadlineMs);

    // The declared length is refused before any of the body is read; an answer without one (or
    // longer than it says, or inflated from a compressed body) as soon as what has arrived passes
    // the cap, so no more than the cap and one network read are ever held.
    const auto size = [end, cap = m_maxAnswerBytes](qint64 bytes, bool now = true) {
        // An answer of exactly the cap is accepted; one byte more ends it.
        if (bytes > cap)
            end(QStringLiteral("Respuesta demasiado grande: el servidor envía más de %1")
                    .arg(sizeText(cap)),
                now);
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, size] {
        // Without a Content-Length header this reads as 0 and passes, leaving the check to the two
        // handlers below.
        size(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), false);
    });
    // `total` is -1 when the length is unknown, so the larger of the two is then what has been
    // received: 4096 and -1 give 4096.
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [size](qint64 received, qint64 total) { size(qMax(received, total)); });
    // Nothing is read from the reply before finished(), so the bytes available are the whole body
    // received so far. Reading earlier elsewhere would make this count too low.
    connect(reply, &QNetworkReply::readyRead, reply,
            [reply, size] { size(reply->bytesAvailable()); });
}

// The checks go from the most certain cause to the least: our own cut-off, no HTTP answer, a wrong
// status, a broken body, and last the content. Each one returns, so a single callback reports the
// outcome of any failed exchange.
void DatabaseProvider::finished(QNetworkReply *reply, const QString &ended, const Call &call,
                                const QPointer<QObject> &context, bool hadContext,
                                const OnText &onText, const ProviderError &statusFailure,
                                const Fail &fail)
{
    // Scheduled before any return so that every path frees the reply. It cannot be deleted
    // directly, because this runs from the reply's own signal.
    reply->deleteLater();
    if (hadContext && !context)
        return;
    const QString url = reply->url().toString();
    if (!ended.isEmpty()) {
        // Past the deadline or the cap: whatever status came, the answer is not there.
        fail(ProviderError{ProviderError::Kind::Transport, ended,
                           traceOf(call.operation, call.action, url)});
        return;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        QString text = reply->errorString();
        // Cut-offs made by bound() have been dealt with above, so a cancelled reply at this point
        // is one that Qt's transfer time-out ended.
        if (reply->error() == QNetworkReply::OperationCanceledError)
            text = QStringLiteral("Tiempo de espera agotado: el servidor no respondió en %1 s (%2)")
                       .arg(m_timeoutMs / 1000.0)
                       .arg(reply->errorString());
        fail(ProviderError{ProviderError::Kind::Transport, text,
                           traceOf(call.operation, call.action, url)});
        return;
    }
    // Tested before error(), because Qt also sets an error for 4xx and 5xx answers, and those
    // would otherwise be reported as Transport. A 404 to getExtras() gives kind Status, text "[]"
    // and status 404.
    if (status.toInt() != 200) {
        ProviderError e = statusFailure;
        e.status = status.toInt();
        fail(e);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // A 200 whose body broke off (connection reset, time-out halfway through).
        fail(ProviderError{ProviderError::Kind::Transport, reply->errorString(),
                           traceOf(call.operation, call.action, url)});
        return;
    }
    const QByteArray body = reply->readAll();
    // The request's parser and the caller's `ok` both run inside this try, so an exception leaving
    // `ok` is also reported through `fail` as a Format failure.
    try {
        const QString text = call.readsText
                                 ? Charset::decodeAnswer(body, reply->rawHeader("Content-Type"))
                                 : QString();
        onText(text);
    } catch (const ConversionError &e) {
        fail(ProviderError{ProviderError::Kind::Format, e.text(),
                           traceOf(call.operation, call.action, url)});
    } catch (const std::exception &e) {
        fail(ProviderError{ProviderError::Kind::Format, QString::fromUtf8(e.what()),
                           traceOf(call.operation, call.action, url)});
    }
}
