#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The kiosk's one concrete palette: seven fixed colours.
class LightModeTheme {
    Q_GADGET
    QML_VALUE_TYPE(lightModeTheme)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor primaryDark MEMBER primaryDark CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground CONSTANT)
    Q_PROPERTY(QColor white MEMBER white CONSTANT)
    Q_PROPERTY(QColor grey MEMBER grey CONSTANT)
    Q_PROPERTY(QColor panelBackground MEMBER panelBackground CONSTANT)
public:
    QColor primary = QColor::fromRgba(0xFFC51414);
    QColor primaryDark = QColor::fromRgba(0xFF9B0000);
    QColor accent = QColor::fromRgba(0xFFC57314);
    QColor pageBackground = QColor::fromRgba(0xFFF5F5F5);
    QColor white = QColor::fromRgba(0xFFFFFFFF);
    QColor grey = QColor::fromRgba(0xFF9E9E9E);
    QColor panelBackground = QColor::fromRgba(0xFFE0E0E0);
};

/// The palette every view takes its colours from: `AppTheme.of(item)` gives a new LightModeTheme on
/// every call, and the seven colours are also readable directly (`AppTheme.primary`).
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor primaryDark READ primaryDark CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor grey READ grey CONSTANT)
    Q_PROPERTY(QColor panelBackground READ panelBackground CONSTANT)
public:
    explicit AppTheme(QObject *parent = nullptr) : QObject(parent) {}

    /// A new LightModeTheme on every call; `context` is the view that asks.
    Q_INVOKABLE LightModeTheme of(QObject *context = nullptr) const
    {
        Q_UNUSED(context)
        return theme();
    }
    [[nodiscard]] static LightModeTheme theme() { return {}; }

    [[nodiscard]] QColor primary() const { return theme().primary; }
    [[nodiscard]] QColor primaryDark() const { return theme().primaryDark; }
    [[nodiscard]] QColor accent() const { return theme().accent; }
    [[nodiscard]] QColor pageBackground() const { return theme().pageBackground; }
    [[nodiscard]] QColor white() const { return theme().white; }
    [[nodiscard]] QColor grey() const { return theme().grey; }
    [[nodiscard]] QColor panelBackground() const { return theme().panelBackground; }
};
