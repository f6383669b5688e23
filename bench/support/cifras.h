#pragma once

#include <QList>
#include <QString>

/// A set of measurements in milliseconds and its summary figures.
class Cifras {
public:
    void agrega(double ms) { m_valores.append(ms); }
    [[nodiscard]] qsizetype cuenta() const { return m_valores.size(); }
    [[nodiscard]] const QList<double> &valores() const { return m_valores; }

    [[nodiscard]] double mediana() const;
    [[nodiscard]] double minimo() const;
    [[nodiscard]] double maximo() const;
    /// The value below which a fraction `p` (0 to 1) of the measurements lie (nearest rank).
    [[nodiscard]] double percentil(double p) const;

    /// "median 12.3 ms  min 10.1  max 15.0  (n=10)".
    [[nodiscard]] QString resumen() const;

private:
    QList<double> m_valores;
};
