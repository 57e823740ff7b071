#pragma once

#include <QString>

#include <functional>

namespace quorvane {

// Runs `action` and gives the message of the Failure it raised; fails the test when it raised none.
QString failureOf(const std::function<void()>& action);

} // namespace quorvane
