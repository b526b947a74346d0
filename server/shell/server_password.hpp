// The server password as the settings keep it: a marked hash text that fits the settings
// file's 32-character field, never the password itself. The platform's hash answers through
// this slot; the default raises "not available", so nothing is ever stored in the clear.
#pragma once

#include "client/foundation/service_slot.hpp"

#include <string>

namespace vx::server {

inline constexpr std::size_t kPasswordFieldWidth = 32;

class PasswordHasher {
  public:
    virtual ~PasswordHasher() = default;
    // The marked hash of `password` (at most 32 characters).
    virtual std::string HashServerPassword(const std::string& password);
    // True when `stored` is a hash this hasher made and `password` matches it.
    virtual bool CheckServerPassword(const std::string& password, const std::string& stored);
    // True when `stored` carries the hash mark (an older file holds the password itself).
    virtual bool IsPasswordHash(const std::string& stored);
};
} // namespace vx::server

namespace vx {
VX_DECLARE_SERVICE(server::PasswordHasher);
} // namespace vx

namespace vx::server {

inline std::string HashServerPassword(const std::string& password) {
    return Service<PasswordHasher>().HashServerPassword(password);
}
inline bool CheckServerPassword(const std::string& password, const std::string& stored) {
    return Service<PasswordHasher>().CheckServerPassword(password, stored);
}

// The password field's content once stored: blank for no password, the hash of a plain
// password, a hash as it is.
std::string StoredPasswordField(const std::string& field);
// True when the field holds a password (not blank, not never-set).
bool HasServerPassword(const std::string& field);

} // namespace vx::server
