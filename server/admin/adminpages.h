#pragma once

#include "store/adminstore.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

/// The back office's pages: HTML in Spanish that works without scripts, every value escaped,
/// styled only by the back office's own style sheet (no inline style or script, so a strict
/// Content-Security-Policy holds).
namespace AdminPages {

/// What every page of a session shows around its content.
struct Marco {
    QString titulo;
    QString seccion;   ///< "ventas", "pedidos", "menu" or "cocina": the current navigation entry
    QByteArray csrf;   ///< empty outside a session: no navigation, no "Salir"
};

/// A whole page.
[[nodiscard]] QByteArray pagina(const Marco &marco, const QString &cuerpo);
/// A text made safe inside HTML, also inside a double-quoted attribute.
[[nodiscard]] QString esc(const QString &texto);
/// The hidden field that carries the CSRF token in every form that changes something.
[[nodiscard]] QString campoCsrf(const QByteArray &csrf);
/// A message box ("aviso", "error" or "hecho").
[[nodiscard]] QString mensaje(const QString &clase, const QString &texto);

/// The page before any password is set: how to set one, and nothing else.
[[nodiscard]] QByteArray sinClave();
/// The login form, with a message when there is one.
[[nodiscard]] QByteArray entrada(const QString &mensaje = {});

/// The sales of a range of days, with the form to choose it and the CSV link.
[[nodiscard]] QByteArray ventas(const Marco &marco, QDate desde, QDate hasta, const Ventas *v,
                                const QString &error, const QHash<QString, QString> &nombres = {});
/// The same as CSV that a spreadsheet opens with its accents: UTF-8 with a byte order mark,
/// comma-separated, amounts with a decimal point.
[[nodiscard]] QByteArray ventasCsv(QDate desde, QDate hasta, const Ventas &v,
                                   const QHash<QString, QString> &nombres = {});
/// The ranges the sales page offers in one touch: "Hoy", "Ayer", "Esta semana" (from Monday),
/// "Este mes", as of `hoy`.
struct Periodo {
    QString nombre;
    QDate desde;
    QDate hasta;
};
[[nodiscard]] QList<Periodo> periodos(QDate hoy);

} // namespace AdminPages
