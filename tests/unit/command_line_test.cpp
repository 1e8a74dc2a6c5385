#include <gtest/gtest.h>

#include "core/command_line.h"

namespace idlewick {
namespace {

TEST(CommandLine, Placeholder) { EXPECT_TRUE(ParseCommandLine({L"/LOG"}).logWindow); }

}  // namespace
}  // namespace idlewick
