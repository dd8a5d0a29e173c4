/*
 * Checks that a logged line goes only to the sink installed at that moment, and that installing a
 * sink hands back the one it replaced.
 */
#include "platform/foundation/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

TEST(Console, LinesGoToTheInstalledSinkAndTheSinkCanBeRestored) {
    std::vector<std::string> first, second;
    ConsoleSink before = setConsoleSink([&](const std::string& line) { first.push_back(line); });
    consoleLog("---------{\"type\":\"101\"}---------");
    ConsoleSink previous = setConsoleSink([&](const std::string& line) { second.push_back(line); });
    consoleLog("第二行");
    setConsoleSink(previous);
    consoleLog("第三行");
    // Both lambdas refer to local vectors, so neither may stay installed after the test returns.
    setConsoleSink(before);
    EXPECT_EQ(first, (std::vector<std::string>{"---------{\"type\":\"101\"}---------", "第三行"}));
    EXPECT_EQ(second, std::vector<std::string>{"第二行"});
}
