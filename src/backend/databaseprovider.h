#pragma once

#include "catalog/catalogo.h"
#include "backend/providererror.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class Preferencias;

/// What "consulta_articulos" answers: the families, the articles and the tax rate.
struct ArticlesAnswer {
    Lista<familias> familiasLista;
    Lista<articulos> articulosLista;
    double tasaIVA = 0.0;
};

/// The client of the restaurant's server script: one asynchronous operation per server action, each
/// an HTTP POST of a JSON envelope to "http://" + host + "/quintorapi.php". It keeps no state between
/// calls: the address is read from the preferences store on every call. Results and failures reach
/// the handlers on the UI thread, and only while `context` (when given) is alive.
class DatabaseProvider : public QObject {
    Q_OBJECT
public:
    template <class T>
    using Ok = std::function<void(T)>;
    using Fail = std::function<void(const ProviderError &)>;

    /// The inactivity time-out of every request: an answer that stops arriving for this long is a
    /// transport failure.
    static constexpr int kDefaultTimeoutMs = 30000;

    DatabaseProvider(QNetworkAccessManager *network, Preferencias *preferencias,
                     QObject *parent = nullptr);

    /// The longest a request may take in all, however steadily its answer arrives: a server
    /// that trickles a byte now and then never trips the inactivity time-out, and the customer
    /// or the start-up would wait for it without end.
    static constexpr int kDefaultDeadlineMs = 60000;
    /// The largest answer read. The largest answers are the catalogue of a big restaurant (5,000
    /// dishes in 300 families come to about 1 MiB of JSON) and a photo in base64 (a 12-megapixel
    /// JPEG of 8 MiB comes to about 11 MiB): 32 MiB takes a photo file of up to 24 MiB, and keeps
    /// a broken or hostile server from filling the terminal's memory, where an answer is held
    /// several times over while it is decoded (bytes, text, JSON).
    static constexpr qint64 kDefaultMaxAnswerBytes = qint64(32) * 1024 * 1024;

    /// Tests shorten the time-out, the deadline and the cap through these.
    void setTransferTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }
    void setMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }

    void conecctionIntent(QObject *context, Ok<bool> ok, Fail fail);
    void getArticles(QObject *context, Ok<ArticlesAnswer> ok, Fail fail);
    void getExtras(QObject *context, Ok<Lista<extras>> ok, Fail fail);
    void getSalsas(QObject *context, Ok<Lista<salsas>> ok, Fail fail);
    void getPicores(QObject *context, Ok<Lista<picores>> ok, Fail fail);
    void comparaImagenesArticulos(const QString &archivos, QObject *context,
                                  Ok<Lista<imagenes>> ok, Fail fail);
    void comparaImagenesFamilias(const QString &archivos, QObject *context,
                                 Ok<Lista<imagenes>> ok, Fail fail);
    void cargaImagen(qint64 foto, QObject *context, Ok<std::optional<QString>> ok, Fail fail);
    void guardaProceso(const QString &detalles, QObject *context, Ok<bool> ok, Fail fail);
    void eliminaProceso(QObject *context, Ok<bool> ok, Fail fail);
    /// Stores the finished order under `clave`, its idempotency key (nuevaClave): the same key on
    /// every retry of one order, so that a server that stored it already answers its number.
    void guardaComanda(const QString &detalles, const QByteArray &clave, QObject *context,
                       Ok<std::optional<QString>> ok, Fail fail);

    /// A fresh random 128-bit key, as 32 lower-case hex digits.
    [[nodiscard]] static QByteArray nuevaClave();
    /// The preferences key of this installation's terminal id, made on first use.
    static inline const QString kTerminalKey = QStringLiteral("terminal_id");
    /// This installation's terminal id, sent as X-Terminal-Id with every request: made once and
    /// kept in the preferences store.
    [[nodiscard]] QByteArray terminalId() const;

    // Parse helpers over a decoded answer object; each throws a TypeError or FormatError.
    [[nodiscard]] static Lista<familias> parseFamilias(const Json &answer);
    [[nodiscard]] static Lista<articulos> parseArticulos(const Json &answer);
    [[nodiscard]] static double parseTasa_IVA(const Json &answer);
    [[nodiscard]] static Lista<extras> parseExtras(const Json &answer);
    [[nodiscard]] static Lista<salsas> parseSalsas(const Json &answer);
    [[nodiscard]] static Lista<picores> parsePicores(const Json &answer);
    [[nodiscard]] static Lista<imagenes> parseImagenes(const Json &answer);
    [[nodiscard]] static std::optional<QString> parsePedido(const Json &answer);

    /// Decodes an answer text as JSON (JsonFields::decode); a FormatError when it is not JSON or
    /// nests deeper than JsonLimits allows.
    [[nodiscard]] static Json decodeJson(const QString &text);
    /// Decodes an answer text as a JSON object; a FormatError or TypeError otherwise.
    [[nodiscard]] static Json decodeObject(const QString &text);

    /// The envelope text sent for an action: compact JSON, "db_host", "action" and the optional
    /// third member in this order, characters other than quote, reverse solidus and controls raw.
    [[nodiscard]] static QByteArray envelope(const std::optional<QString> &servidor,
                                             const QString &action, const char *member = nullptr,
                                             const Json &value = Json());

private:
    /// What an answer with status 200 becomes: called with the answer's text, may throw.
    using OnText = std::function<void(const QString &text)>;

    struct Call {
        Call(const char *op, QString act, const char *mem = nullptr, Json val = Json())
            : operation(op), action(std::move(act)), member(mem), value(std::move(val))
        {
        }
        const char *operation;
        QString action;
        const char *member;
        Json value;
        bool readsText = true;
        QByteArray clave; ///< the order's Idempotency-Key; empty for requests that need none
    };

    void post(const Call &call, QObject *context, OnText onText, ProviderError statusFailure,
              Fail fail);
    /// Aborts `reply` once the deadline passes or its answer outgrows the cap, and leaves the
    /// reason in `ended` for finished().
    void bound(QNetworkReply *reply, const std::shared_ptr<QString> &ended) const;
    void finished(QNetworkReply *reply, const QString &ended, const Call &call,
                  const QPointer<QObject> &context, bool hadContext, const OnText &onText,
                  const ProviderError &statusFailure, const Fail &fail);

    QNetworkAccessManager *m_network;
    Preferencias *m_preferencias;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_deadlineMs = kDefaultDeadlineMs;
    qint64 m_maxAnswerBytes = kDefaultMaxAnswerBytes;
};
