#pragma once
// One-time codes mailed to users (e-mail verification, password recovery).

#include <string>

namespace tizavel::auth {

// Six random decimal digits, uniformly drawn ("000000" to "999999").
std::string new_code();

}  // namespace tizavel::auth
