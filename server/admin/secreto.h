#pragma once

#include <QByteArray>
#include <QString>

/// The back office's secrets, through libsodium: the password's Argon2id hash, the random
/// session tokens, what is stored of them and the CSRF token each one carries.
namespace Secreto {

/// The shortest password accepted, in characters, and the longest, in UTF-8 bytes.
inline constexpr int kMinimoClave = 10;
inline constexpr int kMaximoClave = 1024;
/// Bytes of a session token (256 bits).
inline constexpr int kBytesToken = 32;

/// False when libsodium cannot start (no usable random source).
[[nodiscard]] bool inicia();

/// Why a password cannot be used, in Spanish; empty when it can.
[[nodiscard]] QString revisaClave(const QString &clave);
/// A kitchen PIN's digits: a new PIN has at least kMinimoPinNuevo (a million to guess from);
/// PINs set earlier with kMinimoPin keep working.
inline constexpr int kMinimoPin = 4;
inline constexpr int kMinimoPinNuevo = 6;
inline constexpr int kMaximoPin = 8;
/// Why a kitchen PIN cannot be used, in Spanish; empty when it can: `minimo` to 8 digits.
[[nodiscard]] QString revisaPin(const QString &pin, int minimo = kMinimoPin);

/// The Argon2id hash of a password as one text ("$argon2id$..."); empty when hashing failed
/// (out of memory).
[[nodiscard]] QByteArray hash(const QByteArray &clave);
/// True when the password matches the hash.
[[nodiscard]] bool verifica(const QByteArray &hash, const QByteArray &clave);

/// A new random session token, as the cookie carries it (base64url, no padding).
[[nodiscard]] QByteArray nuevoToken();
/// True for a text that nuevoToken() could have made.
[[nodiscard]] bool pareceToken(const QByteArray &token);
/// What the database keeps of a token: its SHA-256, in hex. The token cannot be had back from it.
[[nodiscard]] QByteArray huella(const QByteArray &token);
/// The session's CSRF token, derived from the session token with a keyed hash, so it needs no
/// storage and cannot be made from the stored hash.
[[nodiscard]] QByteArray csrf(const QByteArray &token);
/// Compares in a time that does not depend on where the texts differ.
[[nodiscard]] bool iguales(const QByteArray &a, const QByteArray &b);

} // namespace Secreto
