#pragma once

// Every field of a catalogue record as one line of text, runtime fields included and reals by
// their bits (so 0.0 and -0.0 differ): two records with the same line are the same record. Used
// where two ways of reading a list must give the same lists (tests and the fuzz targets).
#include "catalog/catalogo.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <optional>

namespace CamposRegistro {

inline QString campo(const std::optional<QString> &v)
{
    if (!v)
        return QStringLiteral("-");
    // Each character's code, so that NULs, controls and lone surrogates all show.
    QString s = QStringLiteral("\"");
    for (const QChar c : *v)
        s += QString::number(c.unicode(), 16) + QLatin1Char('.');
    return s + QLatin1Char('"');
}

inline QString campo(const std::optional<qint64> &v)
{
    return v ? QString::number(*v) : QStringLiteral("-");
}

inline QString campo(qint64 v)
{
    return QString::number(v);
}

inline QString campo(double v)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return QStringLiteral("0x") + QString::number(bits, 16);
}

inline QString campo(const QString &v)
{
    return campo(std::optional<QString>(v));
}

inline QString campos(const articulos &r)
{
    return QStringList{campo(r.articulo),       campo(r.nombre_articulo), campo(r.familia),
                       campo(r.archivo_imagen), campo(r.ubicacion_URL),   campo(r.ubicacion_imagen),
                       campo(r.precio),         campo(r.clave_articulo),  campo(r.numero_salsas),
                       campo(r.lleva_extras)}
        .join(QLatin1Char('|'));
}

inline QString campos(const familias &r)
{
    return QStringList{campo(r.familia), campo(r.nombre_familia), campo(r.archivo_imagen),
                       campo(r.ubicacion_imagen)}
        .join(QLatin1Char('|'));
}

inline QString campos(const extras &r)
{
    return QStringList{campo(r.articulo_platillo), campo(r.platillo_extra), campo(r.limite),
                       campo(r.cantidad),          campo(r.es_salsa),       campo(r.importe),
                       campo(r.precio),            campo(r.articulo),       campo(r.nombre_articulo),
                       campo(r.salsas_extra)}
        .join(QLatin1Char('|'));
}

inline QString campos(const salsas &r)
{
    return QStringList{campo(r.salsa), campo(r.picor), campo(r.nombre_salsa), campo(r.clave),
                       r.seleccionada ? QStringLiteral("si") : QStringLiteral("no")}
        .join(QLatin1Char('|'));
}

inline QString campos(const picores &r)
{
    return QStringList{campo(r.picor), QString::number(r.color.value, 16), campo(r.color_hex),
                       campo(r.nombre_picor)}
        .join(QLatin1Char('|'));
}

/// One line per record.
template <class T> QStringList campos(const Lista<T> &lista)
{
    QStringList lineas;
    for (const auto &r : lista)
        lineas.append(campos(*r));
    return lineas;
}

} // namespace CamposRegistro
