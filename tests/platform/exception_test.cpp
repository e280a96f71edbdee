/*
 * Checks that a QN::Exception caught as std::exception gives the same message through what() and
 * Message().
 */
#include "platform/exception.h"

#include <gtest/gtest.h>

TEST(Exception, CaughtAsStandardExceptionKeepsTheMessage) {
    try {
        throw QN::Exception("Failed to open demo.orn");
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Failed to open demo.orn");
        EXPECT_EQ(dynamic_cast<const QN::Exception&>(e).Message(), "Failed to open demo.orn");
    }
}
