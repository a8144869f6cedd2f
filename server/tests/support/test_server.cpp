#include "support/test_server.hpp"
