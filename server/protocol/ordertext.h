#pragma once

#include <QList>
#include <QString>
#include <QStringView>

/// Parsers of the Order detail text that the kiosks send. Pure functions without I/O, so the
/// fuzz targets and the tests can call them on any input.
///
/// Final form, one line per ordered article:  CODE|QTY|PRICE|SAUCES|EXTRAS Ç
///   SAUCES  zero or more "N,"                (a sauce id per portion)
///   EXTRAS  zero or more "CODE-QTY-PRICE-SAUCES;"
/// Progress form (an order being composed):  KEY|QTY|SAUCES|EXTRAS Ç
///   EXTRAS  zero or more "ID-QTY-SAUCES;"
namespace OrderText {

/// The character that ends every line of the text.
inline constexpr QChar kLineEnd = QChar(0x00C7); // Ç

/// The longest article code accepted.
inline constexpr qsizetype kMaxCodigo = 64;

/// An article code that can be written in the order text and read back: 1 to kMaxCodigo
/// characters, no blanks around it, none of the text's separators, no control or
/// direction-changing characters. The same rule refuses such codes when a menu is loaded.
[[nodiscard]] bool codigoValido(QStringView text);

/// An extra of a line in the final form.
struct ExtraFinal {
    QString articulo;
    qint64 cantidad = 0;
    double precio = 0.0;
    QList<qint64> salsas; ///< one sauce id per portion, in text order
};

/// A line of the final form.
struct LineaFinal {
    QString articulo;
    qint64 cantidad = 0;
    double precio = 0.0;
    QList<qint64> salsas; ///< one sauce id per portion, in text order
    QList<ExtraFinal> extras;
};

/// An extra of a line in the progress form.
struct ExtraProceso {
    qint64 platillo_extra = 0;
    qint64 cantidad = 0;
    QList<qint64> salsas;
};

/// A line of the progress form.
struct LineaProceso {
    qint64 clave_articulo = 0;
    qint64 cantidad = 0;
    QList<qint64> salsas;
    QList<ExtraProceso> extras;
};

/// Parses the final form. On success fills `lineas` and returns true; otherwise returns false with
/// a short English reason in `error` (and `lineas` unspecified). The empty text is an order without
/// lines and parses to an empty list.
bool parseFinal(QStringView text, QList<LineaFinal> &lineas, QString &error);

/// Parses the progress form; same conventions as parseFinal.
bool parseProceso(QStringView text, QList<LineaProceso> &lineas, QString &error);

/// The amount of a final-form order: every line's quantity times its unit price, plus every
/// extra's quantity times its unit price (extras belong to lines of quantity 1).
[[nodiscard]] double importe(const QList<LineaFinal> &lineas);

/// Parses a sauce field ("3,3,5,"); the empty field gives no sauces.
bool parseSalsas(QStringView field, QList<qint64> &salsas);

} // namespace OrderText
