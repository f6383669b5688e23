#include "catalog/listajson.h"

#include "catalog/errors.h"
#include "platform/jsonlimits.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace Catalogo {
namespace {

/// The last value a known member of an object held.
struct Valor {
    enum Tipo : std::uint8_t { Falta, Nulo, Texto, Entero, SinSigno, Real, Otro };
    Tipo tipo = Falta;
    std::string_view texto; ///< Texto: the string's UTF-8, escapes undone
    std::string propio;     ///< the undone text of a string that had escapes
    qint64 entero = 0;
    std::uint64_t sinSigno = 0;
    double real = 0;
};

/// What each byte is inside a string: 0 goes on, 1 ends the plain run ('"', '\\', a control
/// character or the start of a multi-byte sequence).
constexpr std::array<std::uint8_t, 256> kCorte = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) ? 1 : 0;
    return t;
}();

int hex(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void ponUtf8(std::string &s, std::uint32_t cp)
{
    if (cp < 0x80) {
        s.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

/// A reader of one JSON text with the JSON library's grammar. Each reading function returns
/// false when the text is refused (`m_dudosa` set: when it is not settled here).
class Lector {
public:
    explicit Lector(std::string_view texto)
        : m_p(reinterpret_cast<const unsigned char *>(texto.data())), m_fin(m_p + texto.size())
    {
        // The JSON library skips a byte-order mark at the very start.
        if (texto.size() >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
    }

    bool dudosa() const { return m_dudosa; }

    void blancos()
    {
        while (m_p < m_fin && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    bool queda() const { return m_p < m_fin; }
    /// The nesting of what follows the current byte, counted as JsonLimits counts it.
    bool restoDentroDeNiveles() const
    {
        return JsonLimits::withinDepth(
            std::string_view(reinterpret_cast<const char *>(m_p) + 1, size_t(m_fin - m_p - 1)));
    }
    unsigned char actual() const { return *m_p; }
    bool toma(unsigned char c)
    {
        if (m_p < m_fin && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    /// A string at the current '"'. Its UTF-8 goes to `texto`: the source's own bytes when it has
    /// no escapes, otherwise `propio` with them undone.
    bool cadena(std::string_view &texto, std::string &propio)
    {
        ++m_p; // the opening quote
        const unsigned char *inicio = m_p;
        bool escapada = false;
        for (;;) {
            while (m_p < m_fin && !kCorte[*m_p])
                ++m_p;
            if (m_p >= m_fin)
                return false;
            const unsigned char c = *m_p;
            if (c == '"') {
                if (escapada) {
                    propio.append(reinterpret_cast<const char *>(inicio), size_t(m_p - inicio));
                    texto = propio;
                } else {
                    texto = std::string_view(reinterpret_cast<const char *>(inicio),
                                             size_t(m_p - inicio));
                }
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                if (!secuencia())
                    return false;
                continue;
            }
            // A backslash: what came before it is kept, then the escaped character.
            if (!escapada) {
                escapada = true;
                propio.clear();
            }
            propio.append(reinterpret_cast<const char *>(inicio), size_t(m_p - inicio));
            if (!escape(propio))
                return false;
            inicio = m_p;
        }
    }

    /// A string at the current '"', only checked.
    bool saltaCadena()
    {
        ++m_p;
        for (;;) {
            while (m_p < m_fin && !kCorte[*m_p])
                ++m_p;
            if (m_p >= m_fin)
                return false;
            const unsigned char c = *m_p;
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                if (!secuencia())
                    return false;
                continue;
            }
            m_descarte.clear();
            if (!escape(m_descarte))
                return false;
        }
    }

    /// A number at the current character ('-' or a digit), classified as the JSON library does:
    /// without fraction or exponent an integer (signed with a minus, unsigned without) when it
    /// fits, a real otherwise.
    bool numero(Valor &v)
    {
        const unsigned char *inicio = m_p;
        const bool negativo = toma('-');
        if (m_p >= m_fin || *m_p < '0' || *m_p > '9')
            return false;
        std::uint64_t magnitud = 0;
        bool desborda = false;
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (m_p < m_fin && *m_p >= '0' && *m_p <= '9') {
                const unsigned d = *m_p - '0';
                if (magnitud > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
                    desborda = true;
                else
                    magnitud = magnitud * 10 + d;
                ++m_p;
            }
        }
        bool real = false;
        if (m_p < m_fin && *m_p == '.') {
            real = true;
            ++m_p;
            if (!digitos())
                return false;
        }
        if (m_p < m_fin && (*m_p == 'e' || *m_p == 'E')) {
            real = true;
            ++m_p;
            if (m_p < m_fin && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (!digitos())
                return false;
        }
        if (!real && !desborda) {
            if (!negativo) {
                v.tipo = Valor::SinSigno;
                v.sinSigno = magnitud;
                return true;
            }
            constexpr std::uint64_t kMinimo = std::uint64_t(1) << 63;
            if (magnitud <= kMinimo) {
                v.tipo = Valor::Entero;
                v.entero = magnitud == kMinimo ? std::numeric_limits<qint64>::min()
                                               : -static_cast<qint64>(magnitud);
                return true;
            }
        }
        // A real, or an integer too large for 64 bits, which the JSON library reads as a real.
        double d = 0;
        const auto r = std::from_chars(reinterpret_cast<const char *>(inicio),
                                       reinterpret_cast<const char *>(m_p), d,
                                       std::chars_format::general);
        if (r.ec != std::errc() || r.ptr != reinterpret_cast<const char *>(m_p)) {
            // Beyond a double's range or below its smallest: the library refuses the first and
            // rounds the second in its own way.
            m_dudosa = true;
            return false;
        }
        v.tipo = Valor::Real;
        v.real = d;
        return true;
    }

    bool literal(const char *palabra, size_t n)
    {
        if (size_t(m_fin - m_p) < n || std::memcmp(m_p, palabra, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    /// Any value, only checked; `nivel` is the nesting level an array or object here opens.
    bool saltaValor(int nivel)
    {
        if (m_p >= m_fin)
            return false;
        switch (*m_p) {
        case '"':
            return saltaCadena();
        case '{': {
            if (nivel > JsonLimits::kMaxDepth)
                return false;
            ++m_p;
            blancos();
            if (toma('}'))
                return true;
            for (;;) {
                if (m_p >= m_fin || *m_p != '"' || !saltaCadena())
                    return false;
                blancos();
                if (!toma(':'))
                    return false;
                blancos();
                if (!saltaValor(nivel + 1))
                    return false;
                blancos();
                if (toma('}'))
                    return true;
                if (!toma(','))
                    return false;
                blancos();
            }
        }
        case '[': {
            if (nivel > JsonLimits::kMaxDepth)
                return false;
            ++m_p;
            blancos();
            if (toma(']'))
                return true;
            for (;;) {
                if (!saltaValor(nivel + 1))
                    return false;
                blancos();
                if (toma(']'))
                    return true;
                if (!toma(','))
                    return false;
                blancos();
            }
        }
        case 't':
            return literal("true", 4);
        case 'f':
            return literal("false", 5);
        case 'n':
            return literal("null", 4);
        default: {
            Valor v;
            return numero(v);
        }
        }
    }

    /// A value of a known member: strings, numbers and null are kept, anything else is checked
    /// and kept as a value of another type.
    bool valor(Valor &v, int nivel)
    {
        if (m_p >= m_fin)
            return false;
        switch (*m_p) {
        case '"':
            v.tipo = Valor::Texto;
            return cadena(v.texto, v.propio);
        case 'n':
            v.tipo = Valor::Nulo;
            return literal("null", 4);
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            return numero(v);
        default:
            v.tipo = Valor::Otro;
            return saltaValor(nivel);
        }
    }

private:
    bool digitos()
    {
        const unsigned char *inicio = m_p;
        while (m_p < m_fin && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        return m_p != inicio;
    }

    /// A multi-byte UTF-8 sequence at the current byte, as strictly as the JSON library checks it
    /// (no overlong forms, no surrogates, nothing past U+10FFFF).
    bool secuencia()
    {
        const unsigned char c = *m_p;
        unsigned char bajo = 0x80, alto = 0xBF;
        int siguen = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            siguen = 1;
        } else if (c == 0xE0) {
            siguen = 2;
            bajo = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            siguen = 2;
        } else if (c == 0xED) {
            siguen = 2;
            alto = 0x9F;
        } else if (c == 0xF0) {
            siguen = 3;
            bajo = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            siguen = 3;
        } else if (c == 0xF4) {
            siguen = 3;
            alto = 0x8F;
        } else {
            return false;
        }
        if (m_fin - m_p <= siguen)
            return false;
        if (m_p[1] < bajo || m_p[1] > alto)
            return false;
        for (int i = 2; i <= siguen; ++i) {
            if (m_p[i] < 0x80 || m_p[i] > 0xBF)
                return false;
        }
        m_p += siguen + 1;
        return true;
    }

    bool cuatro(std::uint32_t &cp)
    {
        if (m_fin - m_p < 4)
            return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(m_p[i]);
            if (h < 0)
                return false;
            cp = (cp << 4) | std::uint32_t(h);
        }
        m_p += 4;
        return true;
    }

    /// An escape at the current backslash, its character appended to `s`.
    bool escape(std::string &s)
    {
        ++m_p;
        if (m_p >= m_fin)
            return false;
        const unsigned char c = *m_p++;
        switch (c) {
        case '"': s.push_back('"'); return true;
        case '\\': s.push_back('\\'); return true;
        case '/': s.push_back('/'); return true;
        case 'b': s.push_back('\b'); return true;
        case 'f': s.push_back('\f'); return true;
        case 'n': s.push_back('\n'); return true;
        case 'r': s.push_back('\r'); return true;
        case 't': s.push_back('\t'); return true;
        case 'u': break;
        default: return false;
        }
        std::uint32_t cp = 0;
        if (!cuatro(cp))
            return false;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A high surrogate must be followed by the escape of a low one.
            std::uint32_t bajo = 0;
            if (m_fin - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u')
                return false;
            m_p += 2;
            if (!cuatro(bajo) || bajo < 0xDC00 || bajo > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (bajo - 0xDC00);
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        ponUtf8(s, cp);
        return true;
    }

    const unsigned char *m_p;
    const unsigned char *m_fin;
    std::string m_descarte;
    bool m_dudosa = false;
};

// Conversions of the members' last values, as JsonFields reads them from a JSON value.

bool texto(const Valor &v, std::optional<QString> &campo)
{
    switch (v.tipo) {
    case Valor::Falta:
    case Valor::Nulo:
        campo.reset();
        return true;
    case Valor::Texto:
        campo = QString::fromUtf8(v.texto.data(), qsizetype(v.texto.size()));
        return true;
    default:
        return false;
    }
}

bool entero(const Valor &v, std::optional<qint64> &campo)
{
    switch (v.tipo) {
    case Valor::Falta:
    case Valor::Nulo:
        campo.reset();
        return true;
    case Valor::Entero:
        campo = v.entero;
        return true;
    case Valor::SinSigno:
        if (v.sinSigno > std::uint64_t(std::numeric_limits<qint64>::max()))
            return false;
        campo = qint64(v.sinSigno);
        return true;
    default:
        return false;
    }
}

bool precio(const Valor &v, double &campo, const char *nombre)
{
    switch (v.tipo) {
    case Valor::Real:
        campo = v.real;
        return true;
    case Valor::Entero:
        campo = static_cast<double>(v.entero);
        return true;
    case Valor::SinSigno:
        campo = static_cast<double>(v.sinSigno);
        return true;
    case Valor::Texto:
        try {
            campo = JsonFields::parseReal(
                QString::fromUtf8(v.texto.data(), qsizetype(v.texto.size())), nombre);
            return true;
        } catch (const ConversionError &) {
            return false;
        }
    default:
        return false;
    }
}

bool color(const Valor &v, HexColor &campo)
{
    if (v.tipo != Valor::Texto)
        return false;
    try {
        campo = HexColor(QString::fromUtf8(v.texto.data(), qsizetype(v.texto.size())));
        return true;
    } catch (const ConversionError &) {
        return false;
    }
}

/// Each record's members, in the order its fromJson reads them, and its conversion.
template <class T> struct Miembros;

template <> struct Miembros<familias> {
    static constexpr std::array<std::string_view, 3> nombres{"familia", "nombre_familia",
                                                             "archivo_imagen"};
    static bool convierte(const Valor *v, familias &r)
    {
        return texto(v[0], r.familia) && texto(v[1], r.nombre_familia) &&
               texto(v[2], r.archivo_imagen);
    }
};

template <> struct Miembros<articulos> {
    static constexpr std::array<std::string_view, 9> nombres{
        "articulo",      "nombre_articulo", "familia",        "archivo_imagen", "ubicacion_URL",
        "precio",        "clave_articulo",  "numero_salsas",  "lleva_extras"};
    static bool convierte(const Valor *v, articulos &r)
    {
        return texto(v[0], r.articulo) && texto(v[1], r.nombre_articulo) &&
               texto(v[2], r.familia) && texto(v[3], r.archivo_imagen) &&
               texto(v[4], r.ubicacion_URL) && precio(v[5], r.precio, "precio") &&
               entero(v[6], r.clave_articulo) && entero(v[7], r.numero_salsas) &&
               entero(v[8], r.lleva_extras);
    }
};

template <> struct Miembros<extras> {
    static constexpr std::array<std::string_view, 7> nombres{
        "articulo_platillo", "platillo_extra", "limite",         "es_salsa",
        "precio",            "articulo",       "nombre_articulo"};
    static bool convierte(const Valor *v, extras &r)
    {
        return entero(v[0], r.articulo_platillo) && entero(v[1], r.platillo_extra) &&
               entero(v[2], r.limite) && entero(v[3], r.es_salsa) &&
               precio(v[4], r.precio, "precio") && texto(v[5], r.articulo) &&
               texto(v[6], r.nombre_articulo);
    }
};

template <> struct Miembros<salsas> {
    // "seleccionada" is not read: a sauce comes back unchosen.
    static constexpr std::array<std::string_view, 4> nombres{"salsa", "picor", "nombre_salsa",
                                                             "clave"};
    static bool convierte(const Valor *v, salsas &r)
    {
        r.seleccionada = false;
        return entero(v[0], r.salsa) && entero(v[1], r.picor) && texto(v[2], r.nombre_salsa) &&
               texto(v[3], r.clave);
    }
};

template <> struct Miembros<picores> {
    static constexpr std::array<std::string_view, 3> nombres{"picor", "color_hex",
                                                             "nombre_picor"};
    static bool convierte(const Valor *v, picores &r)
    {
        return entero(v[0], r.picor) && color(v[1], r.color) && texto(v[1], r.color_hex) &&
               texto(v[2], r.nombre_picor);
    }
};

/// The index of a member's name among the record's, or -1.
template <class T> int indice(std::string_view nombre)
{
    constexpr auto &nombres = Miembros<T>::nombres;
    for (size_t i = 0; i < nombres.size(); ++i) {
        if (nombres[i] == nombre)
            return int(i);
    }
    return -1;
}

/// A whole list of T: an array of objects, each converted once it closes.
template <class T> class LectorLista {
public:
    explicit LectorLista(std::string_view utf8) : m_lector(utf8) {}

    ListaJson<T> lee()
    {
        ListaJson<T> resultado;
        if (arreglo()) {
            resultado.lectura = LecturaJson::Leida;
            resultado.lista = std::move(m_lista);
        } else {
            resultado.lectura = m_lector.dudosa() ? LecturaJson::Dudosa : LecturaJson::Rechazada;
        }
        return resultado;
    }

private:
    bool arreglo()
    {
        m_lector.blancos();
        if (!m_lector.toma('['))
            return false;
        m_lector.blancos();
        if (!m_lector.toma(']')) {
            for (;;) {
                if (!objeto())
                    return false;
                m_lector.blancos();
                if (m_lector.toma(']'))
                    break;
                if (!m_lector.toma(','))
                    return false;
                m_lector.blancos();
            }
        }
        m_lector.blancos();
        // The JSON library takes a NUL byte for the end of the text, but the nesting check before
        // it reads the bytes after it too.
        return !m_lector.queda() || (m_lector.actual() == '\0' && m_lector.restoDentroDeNiveles());
    }

    // The array opens level 1, its objects level 2, and what their members hold level 3.
    bool objeto()
    {
        if (!m_lector.toma('{'))
            return false;
        for (Valor &v : m_valores)
            v.tipo = Valor::Falta;
        m_lector.blancos();
        if (!m_lector.toma('}')) {
            for (;;) {
                if (!m_lector.queda() || m_lector.actual() != '"')
                    return false;
                std::string_view clave;
                if (!m_lector.cadena(clave, m_clavePropia))
                    return false;
                m_lector.blancos();
                if (!m_lector.toma(':'))
                    return false;
                m_lector.blancos();
                const int i = indice<T>(clave);
                if (i < 0) {
                    if (!m_lector.saltaValor(3))
                        return false;
                } else if (!m_lector.valor(m_valores[size_t(i)], 3)) {
                    return false;
                }
                m_lector.blancos();
                if (m_lector.toma('}'))
                    break;
                if (!m_lector.toma(','))
                    return false;
                m_lector.blancos();
            }
        }
        auto registro = std::make_shared<T>();
        if (!Miembros<T>::convierte(m_valores.data(), *registro))
            return false;
        m_lista.append(std::move(registro));
        return true;
    }

    Lector m_lector;
    std::array<Valor, Miembros<T>::nombres.size()> m_valores;
    std::string m_clavePropia;
    Lista<T> m_lista;
};

} // namespace

template <class T> ListaJson<T> leeListaJson(std::string_view utf8)
{
    return LectorLista<T>(utf8).lee();
}

template ListaJson<familias> leeListaJson<familias>(std::string_view);
template ListaJson<articulos> leeListaJson<articulos>(std::string_view);
template ListaJson<extras> leeListaJson<extras>(std::string_view);
template ListaJson<salsas> leeListaJson<salsas>(std::string_view);
template ListaJson<picores> leeListaJson<picores>(std::string_view);

} // namespace Catalogo
