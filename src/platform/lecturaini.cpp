#include "platform/lecturaini.h"

#include <QByteArrayView>
#include <QFile>

#include <array>

namespace LecturaIni {

namespace {

/// A key QSettings writes as it is (it writes any other character as %XX or as a group).
bool claveSimple(QByteArrayView clave)
{
    if (clave.isEmpty())
        return false;
    for (const char c : clave) {
        const bool simple = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!simple)
            return false;
    }
    return true;
}

/// What a character is to a value: copied as it is, an escape, or something this reader does
/// not follow (a quote that is not escaped, a control character, and outside quotes the
/// characters that QSettings would have quoted).
enum class Clase : unsigned char { Copia, Escape, Ajeno, AjenoSinComillas };

constexpr std::array<Clase, 256> clases()
{
    std::array<Clase, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[c] = Clase::Ajeno;
    t['"'] = Clase::Ajeno;
    t['\\'] = Clase::Escape;
    t[','] = t[';'] = t['='] = Clase::AjenoSinComillas;
    return t;
}

/// The classes inside quotes, where the characters QSettings would otherwise quote are copied.
constexpr std::array<Clase, 256> clasesEntreComillas()
{
    std::array<Clase, 256> t = clases();
    for (Clase &c : t) {
        if (c == Clase::AjenoSinComillas)
            c = Clase::Copia;
    }
    return t;
}

/// `texto` with its \" and \\ escapes undone; nothing for any other escape or a character
/// this reader does not follow. One pass over the bytes into a buffer of their size, the bytes
/// copied as they are taking one test each.
std::optional<QByteArray> sinEscapes(QByteArrayView texto, bool entreComillas)
{
    static constexpr std::array<Clase, 256> kFuera = clases();
    static constexpr std::array<Clase, 256> kEntre = clasesEntreComillas();
    const std::array<Clase, 256> &clase = entreComillas ? kEntre : kFuera;
    QByteArray valor(texto.size(), Qt::Uninitialized);
    char *salida = valor.data();
    const char *p = texto.data();
    const char *const fin = p + texto.size();
    while (p < fin) {
        const Clase c = clase[static_cast<unsigned char>(*p)];
        if (Q_LIKELY(c == Clase::Copia)) {
            *salida++ = *p++;
            continue;
        }
        if (c != Clase::Escape || p + 1 == fin || (p[1] != '"' && p[1] != '\\'))
            return std::nullopt;
        *salida++ = p[1];
        p += 2;
    }
    valor.truncate(salida - valor.constData());
    return valor;
}

/// The text of a value as QSettings wrote it for a string; nothing for what this reader does
/// not follow.
std::optional<QByteArray> valorDe(QByteArrayView escrito)
{
    if (escrito.isEmpty())
        return QByteArray();
    std::optional<QByteArray> valor;
    if (escrito.front() == '"') {
        if (escrito.size() < 2 || escrito.back() != '"')
            return std::nullopt;
        valor = sinEscapes(escrito.sliced(1, escrito.size() - 2), true);
    } else {
        // Blanks at either end would have been quoted.
        if (escrito.front() == ' ' || escrito.back() == ' ')
            return std::nullopt;
        valor = sinEscapes(escrito, false);
    }
    // "@" starts QSettings' own forms (@String, @Variant, "@@" for a text that starts with "@").
    if (valor && valor->startsWith('@'))
        return std::nullopt;
    return valor;
}

} // namespace

std::optional<Valores> analiza(const QByteArray &contenido)
{
    Valores valores;
    bool general = true; // keys before any section are top-level, as under [General]
    qsizetype inicio = 0;
    while (inicio < contenido.size()) {
        qsizetype fin = contenido.indexOf('\n', inicio);
        if (fin < 0)
            fin = contenido.size();
        QByteArrayView linea(contenido.constData() + inicio, fin - inicio);
        inicio = fin + 1;
        if (linea.endsWith('\r'))
            linea.chop(1);
        if (linea.trimmed().isEmpty())
            continue;
        if (linea.front() == '[') {
            // QSettings reads a header loosely (any case of "General", anything after the
            // bracket, a NUL inside it, its own escapes): only the headers it writes for plain
            // group names are followed here.
            if (linea.size() < 3 || linea.back() != ']' || !claveSimple(linea.sliced(1).chopped(1)))
                return std::nullopt;
            general = linea == QByteArrayView("[General]");
            if (!general && linea.sliced(1).chopped(1).compare("general", Qt::CaseInsensitive) == 0)
                return std::nullopt;
            continue;
        }
        // Every line is read as strictly in another section as in [General]: QSettings would read
        // a line it does not follow its own way, perhaps as a header ("\r" ends a line for it).
        const qsizetype igual = linea.indexOf('=');
        if (igual <= 0)
            return std::nullopt;
        const QByteArrayView clave = linea.first(igual);
        if (!claveSimple(clave))
            return std::nullopt;
        std::optional<QByteArray> valor = valorDe(linea.sliced(igual + 1));
        // Bytes that are not UTF-8 come only from a damaged file, which QSettings decodes its
        // own way.
        if (!valor || !QByteArrayView(*valor).isValidUtf8())
            return std::nullopt;
        if (!general)
            continue;
        const QString nombre = QString::fromLatin1(clave);
        if (valores.contains(nombre))
            return std::nullopt;
        valores.insert(nombre, std::move(*valor));
    }
    return valores;
}

std::optional<Valores> lee(const QString &path)
{
    QFile archivo(path);
    if (!archivo.exists())
        return Valores();
    if (!archivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray contenido = archivo.readAll();
    if (contenido.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    return analiza(contenido);
}

} // namespace LecturaIni
