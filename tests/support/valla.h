#pragma once

#include "backend/databaseprovider.h"
#include "services/kioskservices.h"

#include <QTest>

#include <memory>

/// The fence before a check that nothing more happens: sends a connection test through the
/// kiosk's own connection, after everything the kiosk has sent, and waits until its answer or its
/// failure has come back. Every request the kiosk started before it went out before it, under the
/// same time-outs and faults, and has ended too; what the calls and answers before it set off has
/// had its turn. The fence is itself one more connection test on the server. False when it never
/// ended in `timeoutMs`.
[[nodiscard]] inline bool valla(KioskServices &services, int timeoutMs = 30000)
{
    // Shared with the callbacks, which may still come after a fence that timed out.
    const auto terminada = std::make_shared<bool>(false);
    services.database()->conecctionIntent(
        nullptr, [terminada](bool) { *terminada = true; },
        [terminada](const ProviderError &) { *terminada = true; });
    return QTest::qWaitFor([terminada] { return *terminada; }, timeoutMs);
}
