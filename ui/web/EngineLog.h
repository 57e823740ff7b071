#pragma once

namespace quorvane {

// The variable that asks for the browser engine's start-up report: QUORVANE_ENGINE_LOG=1.
inline constexpr const char* kEngineLogVariable = "QUORVANE_ENGINE_LOG";

// The browser engine reports its set-up (graphics, sandbox, switches: some 25 lines) on the error
// output at every start, as information meant for its developers. It is left out, unless the user
// asks for it with kEngineLogVariable or sets Qt's logging rules (QT_LOGGING_RULES,
// QT_LOGGING_CONF) themselves. Runs before the application object exists.
void quietEngineStartReport();

} // namespace quorvane
