#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

/// The arc of the loading ring, painted with QPainter (antialiased) into a texture. Drawn this
/// way the ring needs no multisampled layer of its own, which on a software OpenGL stack costs
/// more than the rest of the loading view's first frame.
class AnilloCarga : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    /// Colour and thickness of the stroke, which lies inside the item's square.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal grosor READ grosor WRITE setGrosor NOTIFY changed)
    /// Where the arc starts, in degrees clockwise from three o'clock, and how far it runs.
    Q_PROPERTY(qreal inicio READ inicio WRITE setInicio NOTIFY changed)
    Q_PROPERTY(qreal barrido READ barrido WRITE setBarrido NOTIFY changed)

public:
    explicit AnilloCarga(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal grosor() const { return m_grosor; }
    void setGrosor(qreal grosor);
    qreal inicio() const { return m_inicio; }
    void setInicio(qreal inicio);
    qreal barrido() const { return m_barrido; }
    void setBarrido(qreal barrido);

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    template <typename T> void cambia(T &campo, const T &valor);

    QColor m_color = Qt::black;
    qreal m_grosor = 1;
    qreal m_inicio = 0;
    qreal m_barrido = 0;
};
