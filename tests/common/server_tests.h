#pragma once
// Which registered tests need the PostgreSQL server. Read from where a test asks for it: its
// body or its fixture asks for the server, or its parameter prints as PostgreSQL. ctest
// labels them "pg" from this list (the test main prints it for --orv-list-server-tests).
#include <string>
#include <vector>

namespace orvtest {

std::vector<std::string> TestsNeedingServer();

}  // namespace orvtest
