/*
 * Formats a uniform draw below 1,000,000 as six zero-padded digits, so 42 becomes "000042".
 */
#include "auth/codes.hpp"

#include <sodium.h>

#include <cstdio>

namespace tizavel::auth {

std::string new_code() {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06u", static_cast<unsigned>(randombytes_uniform(1000000)));
  return buf;
}

}  // namespace tizavel::auth
