#pragma once

#include <QtGlobal>

/// This process's memory as the operating system counts it, in KiB; -1 where it is not known.
namespace Memoria {

/// Resident set size now.
[[nodiscard]] qint64 residenteKiB();
/// The largest resident set size so far (the peak).
[[nodiscard]] qint64 picoKiB();

} // namespace Memoria
