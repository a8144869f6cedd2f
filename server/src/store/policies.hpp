/*
 * Declares the policy model, a section (Policy) that owns its items (PolicyItem), and the store
 * functions that read and change them through a Connection.
 */
#pragma once
// The privacy policy: sections and their items, in creation order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/database.hpp"

namespace tizavel::store {

// One item of a section; policy_id holds the owning Policy's id.
struct PolicyItem {
  std::int64_t id = 0;
  std::int64_t policy_id = 0;
  std::string texto;
};

// items is filled by list_policies and find_policy, in id order.
struct Policy {
  std::int64_t id = 0;
  std::string titulo;
  std::vector<PolicyItem> items;
};

// Every section with its items, sections in id order.
std::vector<Policy> list_policies(Connection& c);
std::optional<Policy> find_policy(Connection& c, std::int64_t id);
std::int64_t insert_policy(Connection& c, const std::string& titulo, std::int64_t now);
bool update_policy(Connection& c, std::int64_t id, const std::string& titulo);
bool delete_policy(Connection& c, std::int64_t id);

std::optional<PolicyItem> find_policy_item(Connection& c, std::int64_t id);
std::int64_t insert_policy_item(Connection& c, std::int64_t policy_id, const std::string& texto,
                                std::int64_t now);
bool update_policy_item(Connection& c, std::int64_t id, const std::string& texto);
bool delete_policy_item(Connection& c, std::int64_t id);

}  // namespace tizavel::store
