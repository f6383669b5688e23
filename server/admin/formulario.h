#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

/// What a browser sends from a form: the fields of a URL-encoded body or query, or of a
/// multipart/form-data body with its files. Names and values are decoded; a malformed body gives
/// an invalid form.
class Formulario {
public:
    struct Archivo {
        QString nombre; ///< the file name the browser gave, only to be shown
        QByteArray contenido;
    };

    /// From "a=1&b=%C3%B1" (a query or an application/x-www-form-urlencoded body).
    static Formulario deUrl(const QByteArray &texto);
    /// From a body and its Content-Type: URL-encoded or multipart/form-data.
    static Formulario deCuerpo(const QByteArray &contentType, const QByteArray &cuerpo);

    [[nodiscard]] bool valido() const { return m_valido; }
    /// The first value of a field; a null string when it is missing.
    [[nodiscard]] QString valor(const QString &nombre) const { return m_campos.value(nombre); }
    [[nodiscard]] bool tiene(const QString &nombre) const { return m_campos.contains(nombre); }
    [[nodiscard]] const Archivo *archivo(const QString &nombre) const;
    /// Every field and every file, each name once (the first the browser sent).
    [[nodiscard]] const QHash<QString, QString> &campos() const { return m_campos; }
    [[nodiscard]] const QHash<QString, Archivo> &archivos() const { return m_archivos; }

private:
    bool m_valido = true;
    QHash<QString, QString> m_campos;
    QHash<QString, Archivo> m_archivos;
};

/// The value of one cookie in a Cookie header; a null array when it is not there.
[[nodiscard]] QByteArray cookie(const QByteArray &header, const QByteArray &nombre);
