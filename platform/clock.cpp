/*
 * Each clock returns its fixed time while one is set, and the machine's current time otherwise.
 * Releasing a clock that is not fixed changes nothing.
 */
#include "platform/clock.h"

namespace platform {
namespace {
std::optional<QDateTime> fixedLocal;
std::optional<QDateTime> fixedEngine;
} // namespace

QDateTime LocalNow() { return fixedLocal ? *fixedLocal : QDateTime::currentDateTime(); }
// A fixed clock does not advance, so every call returns this same value until it is released.
void FixLocalClock(const QDateTime &at) { fixedLocal = at; }
void ReleaseLocalClock() { fixedLocal.reset(); }

QDateTime EngineNow() { return fixedEngine ? *fixedEngine : QDateTime::currentDateTime(); }
void FixEngineClock(const QDateTime &at) { fixedEngine = at; }
void ReleaseEngineClock() { fixedEngine.reset(); }

} // namespace platform
