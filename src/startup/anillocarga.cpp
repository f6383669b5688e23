/*
 * Paints an arc centred in the item, as wide as the shorter side allows. The setters go through
 * one helper that signals and schedules a repaint only on a real change. Clockwise degrees are
 * negated for QPainter, so a sweep of 90 becomes -1440.
 */
#include "startup/anillocarga.h"

#include <QPainter>
#include <algorithm>
#include <QPen>

AnilloCarga::AnilloCarga(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

template <typename T> void AnilloCarga::cambia(T &campo, const T &valor)
{
    if (campo == valor)
        return;
    campo = valor;
    emit changed();
    update();
}

void AnilloCarga::setColor(const QColor &color)
{
    cambia(m_color, color);
}

void AnilloCarga::setGrosor(qreal grosor)
{
    cambia(m_grosor, grosor);
}

void AnilloCarga::setInicio(qreal inicio)
{
    cambia(m_inicio, inicio);
}

void AnilloCarga::setBarrido(qreal barrido)
{
    cambia(m_barrido, barrido);
}

void AnilloCarga::paint(QPainter *painter)
{
    const qreal lado = std::min(width(), height());
    // At this size the inset rectangle below would have no width left.
    if (lado <= m_grosor || m_barrido == 0)
        return;
    QPen pen(m_color, m_grosor);
    // Flat ends stop exactly at the arc's angles; Qt's default square cap would run past them by
    // half the thickness.
    pen.setCapStyle(Qt::FlatCap);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    // The pen is centred on its path, so half its width is kept inside. For 100 by 60 and
    // thickness 10, the box is 50 by 50 at (25, 5).
    const qreal medio = m_grosor / 2;
    const QRectF caja((width() - lado) / 2 + medio, (height() - lado) / 2 + medio, lado - m_grosor,
                      lado - m_grosor);
    // QPainter counts angles anticlockwise in sixteenths of a degree.
    painter->drawArc(caja, qRound(-m_inicio * 16), qRound(-m_barrido * 16));
}
