#pragma once
// The two clocks of the program: the machine's local clock and the database
// engine's clock (the server's current_timestamp). Each can be fixed, which
// the tests use; unfixed they follow the machine's clock.
#include <QDateTime>
#include <optional>

namespace platform {

QDateTime LocalNow();
void FixLocalClock(const QDateTime &at);
void ReleaseLocalClock();

QDateTime EngineNow();
void FixEngineClock(const QDateTime &at);
void ReleaseEngineClock();

} // namespace platform
