#include "tests/support/FailureOf.h"

#include "platform/Failure.h"

#include <gtest/gtest.h>

namespace quorvane {

QString failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Failure& failure) {
        return failure.message();
    }
    ADD_FAILURE() << "no failure was raised";
    return {};
}

} // namespace quorvane
