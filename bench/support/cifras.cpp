/*
 * Derives summary figures from the stored measurements; the median and the percentile sort a copy,
 * so the measurements keep the order they were added in, and with no measurements each figure is
 * 0.0.
 */
#include "cifras.h"

#include <algorithm>
#include <cmath>

namespace {
QList<double> ordenados(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v;
}
} // namespace

double Cifras::mediana() const
{
    if (m_valores.isEmpty())
        return 0.0;
    const QList<double> v = ordenados(m_valores);
    const qsizetype n = v.size();
    // With n = 5 this is index 2; with n = 4 it is the mean of indexes 1 and 2.
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2.0;
}

double Cifras::minimo() const
{
    return m_valores.isEmpty() ? 0.0 : *std::min_element(m_valores.cbegin(), m_valores.cend());
}

double Cifras::maximo() const
{
    return m_valores.isEmpty() ? 0.0 : *std::max_element(m_valores.cbegin(), m_valores.cend());
}

double Cifras::percentil(double p) const
{
    if (m_valores.isEmpty())
        return 0.0;
    const QList<double> v = ordenados(m_valores);
    // The rank counts from 1: ten values and p = 0.95 give ceil(9.5) = 10, so index 9. For p = 0
    // the rank is 0, and the clamp below turns index -1 into 0.
    const auto rango = static_cast<qsizetype>(std::ceil(std::clamp(p, 0.0, 1.0) * v.size()));
    return v.at(std::clamp<qsizetype>(rango - 1, 0, v.size() - 1));
}

QString Cifras::resumen() const
{
    return QStringLiteral("median %1 ms  min %2  max %3  (n=%4)")
        .arg(mediana(), 0, 'f', 1)
        .arg(minimo(), 0, 'f', 1)
        .arg(maximo(), 0, 'f', 1)
        .arg(cuenta());
}
