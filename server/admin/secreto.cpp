/*
 * Checks passwords and kitchen PINs, hashes passwords, and makes and derives the session secrets
 * with libsodium. One random token from nuevoToken() yields two further texts, huella() and
 * csrf(), each computed again from the token when needed. hash(), verifica() and nuevoToken() go
 * through inicia() first and answer empty or false when the library cannot start.
 */
#include "admin/secreto.h"

#include <QList>

#include <algorithm>

#include <sodium.h>

namespace Secreto {

bool inicia()
{
    // The static runs sodium_init() once, even with several threads calling. It returns 1 when the
    // library was already started, which is success too, hence >= 0.
    static const bool listo = sodium_init() >= 0;
    return listo;
}

QString revisaClave(const QString &clave)
{
    // Counts code points, so an emoji is one character here although QString holds it as two
    // units.
    if (clave.toUcs4().size() < kMinimoClave)
        return QStringLiteral("La contraseña debe tener al menos %1 caracteres.").arg(kMinimoClave);
    // Bytes, not characters: 600 times "ñ" is 1200 bytes in UTF-8 and is refused.
    if (clave.toUtf8().size() > kMaximoClave)
        return QStringLiteral("La contraseña no puede pasar de %1 bytes.").arg(kMaximoClave);
    for (QChar c : clave)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("La contraseña no puede llevar caracteres de control.");
    return {};
}

QString revisaPin(const QString &pin, int minimo)
{
    // Only ASCII digits pass, not those of other scripts. An empty PIN passes this test and is
    // refused by its length.
    const bool digitos = std::all_of(pin.cbegin(), pin.cend(),
                                     [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digitos || pin.size() < minimo || pin.size() > kMaximoPin)
        return QStringLiteral("El PIN de la cocina debe tener de %1 a %2 cifras.")
            .arg(QString::number(minimo), QString::number(kMaximoPin));
    return {};
}

QByteArray hash(const QByteArray &clave)
{
    if (!inicia())
        return {};
    char out[crypto_pwhash_STRBYTES];
    // The text holds its own random salt and cost settings, so hashing one password twice gives
    // two different texts.
    if (crypto_pwhash_str_alg(out, clave.constData(), quint64(clave.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QByteArray(out);
}

bool verifica(const QByteArray &hash, const QByteArray &clave)
{
    if (!inicia() || hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    // libsodium reads the hash as a C string, so it gets an explicit final NUL.
    const QByteArray terminado = hash + '\0';
    return crypto_pwhash_str_verify(terminado.constData(), clave.constData(),
                                    quint64(clave.size())) == 0;
}

QByteArray nuevoToken()
{
    if (!inicia())
        return {};
    QByteArray bytes(kBytesToken, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool pareceToken(const QByteArray &token)
{
    // 32 bytes take (32 * 4 + 2) / 3 = 43 characters without padding.
    if (token.size() != (kBytesToken * 4 + 2) / 3)
        return false;
    for (char c : token)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_'))
            return false;
    return true;
}

QByteArray huella(const QByteArray &token)
{
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(out, reinterpret_cast<const unsigned char *>(token.constData()),
                       quint64(token.size()));
    return QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex();
}

QByteArray csrf(const QByteArray &token)
{
    static const QByteArray kContexto = "kiosk-server back office CSRF";
    unsigned char out[32];
    // The token is the key and the fixed text the message.
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(kContexto.constData()),
                       quint64(kContexto.size()),
                       reinterpret_cast<const unsigned char *>(token.constData()), size_t(token.size()));
    return QByteArray(reinterpret_cast<const char *>(out), sizeof out)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool iguales(const QByteArray &a, const QByteArray &b)
{
    // Two empty texts do not match, so an absent value cannot equal another absent one.
    return a.size() == b.size() && !a.isEmpty() &&
           sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace Secreto
