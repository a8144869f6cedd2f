#pragma once
// Accounts and their course grants.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.hpp"

namespace tizavel::store {

struct User {
  std::int64_t id = 0;
  std::string username;
  std::string email;
  std::string nombre;
  std::string apellido;
  std::string password_hash;
  bool is_active = true;
  bool is_staff = false;
  bool email_verificado = false;
  std::int64_t created = 0;
  std::vector<std::int64_t> mat;  // ids of the courses granted, ascending
};

struct NewUser {
  std::string username;
  std::string email;
  std::string nombre;
  std::string apellido;
  std::string password_hash;
  bool is_active = true;
  bool is_staff = false;
  bool email_verificado = false;
};

// The filters of the account search; unset members do not filter.
struct UserFilter {
  std::optional<std::string> text;             // folded search text
  std::optional<std::int64_t> created_from;    // inclusive, seconds
  std::optional<std::int64_t> created_before;  // exclusive, seconds
  std::optional<std::vector<std::int64_t>> any_course;
};

std::optional<User> find_user(Connection& c, std::int64_t id);
std::optional<User> find_user_by_username(Connection& c, std::string_view username);
std::optional<User> find_user_by_email(Connection& c, std::string_view email);
bool username_taken(Connection& c, std::string_view username);
// True when an account other than `except_id` holds the address.
bool email_taken(Connection& c, std::string_view email, std::int64_t except_id = 0);

std::int64_t insert_user(Connection& c, const NewUser& u, std::int64_t now);
void set_password_hash(Connection& c, std::int64_t id, const std::string& hash);
// Changes the address; the new one is not verified yet.
void set_email(Connection& c, std::int64_t id, const std::string& email);
void set_email_verified(Connection& c, std::int64_t id);
// Flips is_active and answers the new value (nullopt: no such account).
std::optional<bool> toggle_active(Connection& c, std::int64_t id);
// Sets is_active on every account that is not staff; answers how many changed.
int set_active_non_staff(Connection& c, bool active);
// True when at least one account is not staff and none of them is active.
bool all_non_staff_inactive(Connection& c);
bool delete_user(Connection& c, std::int64_t id);

std::vector<User> list_users(Connection& c, const UserFilter& filter = {});

// Grants the course when it is not granted, withdraws it otherwise; answers
// whether it is granted afterwards.
bool toggle_course_grant(Connection& c, std::int64_t user_id, std::int64_t course_id,
                         std::int64_t now);

// Prepared inserts for bulk seeding: same columns as insert_user.
std::string user_search_key(const std::string& username, const std::string& email,
                            const std::string& nombre, const std::string& apellido);

}  // namespace tizavel::store
