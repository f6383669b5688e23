#pragma once

#include <QByteArray>

#include <optional>

/// The ids of the kitchen's live events: the server's run, a dash and the event's number, so a
/// screen that reconnects after a restart is not taken for one that saw this run's events.
namespace EventoId {

[[nodiscard]] QByteArray escribe(const QByteArray &corrida, quint64 numero);
/// The number of the event a Last-Event-ID header names, when it is one of this run's ids.
[[nodiscard]] std::optional<quint64> lee(const QByteArray &cabecera, const QByteArray &corrida);

} // namespace EventoId
