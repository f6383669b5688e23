/*
 * Parses URL-encoded and multipart forms into two hashes, one for fields and one for files, and
 * reads single cookies from a header. deCuerpo picks the parser by content type and passes
 * URL-encoded bodies to deUrl. When a name is repeated, the first value is kept. A multipart form
 * that breaks off may still hold the parts read so far, so callers must check valido() before
 * using it.
 */
#include "admin/formulario.h"


namespace {

// Plus signs are replaced before the percent codes are decoded, so an encoded plus survives:
// a+b%2Bc gives "a b+c".
QString decodifica(QByteArray texto)
{
    texto.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(texto));
}

/// A parameter of a header value such as `form-data; name="a"; filename="b.png"`.
QByteArray parametro(const QByteArray &valor, const QByteArray &nombre)
{
    const QList<QByteArray> partes = valor.split(';');
    // Starts at 1 because piece 0 is the main value, such as form-data. The name to look for must
    // be given in lower case, as the one in the header is lowered before comparing.
    for (qsizetype i = 1; i < partes.size(); ++i) {
        const QByteArray p = partes[i].trimmed();
        const qsizetype igual = p.indexOf('=');
        if (igual <= 0 || p.left(igual).trimmed().toLower() != nombre)
            continue;
        QByteArray v = p.mid(igual + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return {};
}

} // namespace

Formulario Formulario::deUrl(const QByteArray &texto)
{
    Formulario f;
    for (const QByteArray &par : texto.split('&')) {
        if (par.isEmpty())
            continue;
        const qsizetype igual = par.indexOf('=');
        const QString nombre = decodifica(igual < 0 ? par : par.left(igual));
        // A name without "=" gets an empty string that is not null, which keeps it distinct from
        // the null string of a missing field.
        const QString valor = igual < 0 ? QStringLiteral("") : decodifica(par.mid(igual + 1));
        if (!f.m_campos.contains(nombre))
            f.m_campos.insert(nombre, valor);
    }
    return f;
}

Formulario Formulario::deCuerpo(const QByteArray &contentType, const QByteArray &cuerpo)
{
    const QByteArray tipo = contentType.split(';').first().trimmed().toLower();
    if (tipo == "application/x-www-form-urlencoded")
        return deUrl(cuerpo);
    Formulario f;
    // Stays false until the closing delimiter is reached, so each early return below reports a
    // malformed body.
    f.m_valido = false;
    if (tipo != "multipart/form-data")
        return f;
    const QByteArray frontera = parametro(contentType, "boundary");
    if (frontera.isEmpty() || frontera.size() > 70)
        return f;
    const QByteArray separador = "--" + frontera;
    qsizetype pos = cuerpo.indexOf(separador);
    if (pos < 0)
        return f;
    // On each turn pos stands at the start of a delimiter. With boundary x, "--x--" ends the form
    // and "--x" plus a line break opens a part.
    while (true) {
        pos += separador.size();
        if (cuerpo.mid(pos, 2) == "--") {
            f.m_valido = true;
            return f;
        }
        if (cuerpo.mid(pos, 2) != "\r\n")
            return f;
        pos += 2;
        const qsizetype finCabecera = cuerpo.indexOf("\r\n\r\n", pos);
        if (finCabecera < 0)
            return f;
        QByteArray disposicion;
        for (const QByteArray &linea : cuerpo.mid(pos, finCabecera - pos).split('\n')) {
            const qsizetype dos = linea.indexOf(':');
            if (dos > 0 && linea.left(dos).trimmed().toLower() == "content-disposition")
                disposicion = linea.mid(dos + 1).trimmed();
        }
        const qsizetype inicio = finCabecera + 4;
        // The line break before the delimiter belongs to the delimiter, so it is left out of the
        // content and files keep their exact bytes.
        const qsizetype fin = cuerpo.indexOf("\r\n" + separador, inicio);
        if (fin < 0 || !disposicion.toLower().startsWith("form-data"))
            return f;
        const QString nombre = QString::fromUtf8(parametro(disposicion, "name"));
        const QByteArray contenido = cuerpo.mid(inicio, fin - inicio);
        if (disposicion.contains("filename=")) {
            if (!f.m_archivos.contains(nombre))
                f.m_archivos.insert(nombre, {QString::fromUtf8(parametro(disposicion, "filename")),
                                             contenido});
        } else if (!f.m_campos.contains(nombre)) {
            f.m_campos.insert(nombre, QString::fromUtf8(contenido));
        }
        // Skips only that line break, leaving pos on the delimiter as the top of the loop expects.
        pos = fin + 2;
    }
}

// The pointer leads into this form's own hash, so it must not outlive the form.
const Formulario::Archivo *Formulario::archivo(const QString &nombre) const
{
    const auto it = m_archivos.constFind(nombre);
    return it == m_archivos.cend() ? nullptr : &*it;
}

QByteArray cookie(const QByteArray &header, const QByteArray &nombre)
{
    for (const QByteArray &par : header.split(';')) {
        const QByteArray p = par.trimmed();
        const qsizetype igual = p.indexOf('=');
        // Names must match exactly, case included. Only the first "=" splits, so a=b=c gives
        // "b=c".
        if (igual > 0 && p.left(igual) == nombre)
            return p.mid(igual + 1);
    }
    return {};
}
