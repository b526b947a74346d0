/*
 * Works out what the settings keep as the server password. A field without a password comes back
 * untouched; any other is reduced to its bare text, hashed unless it already is a hash, and put
 * into a field of fixed width. The base hasher raises on each call, so a password can be stored
 * only while another hasher answers in its place.
 */
#include "server/shell/server_password.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/utilities.hpp"
#include "server/shell/server_settings.hpp"

#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx::server {
namespace {

std::string BarePassword(const std::string& field) {
    return vb::Trim(ExtractNullString(field));
}

} // namespace

std::string PasswordHasher::HashServerPassword(const std::string&) {
    RaiseNotAvailable("The password hash");
}
bool PasswordHasher::CheckServerPassword(const std::string&, const std::string&) {
    RaiseNotAvailable("The password hash");
}
bool PasswordHasher::IsPasswordHash(const std::string&) {
    RaiseNotAvailable("The password hash");
}

} // namespace vx::server

namespace vx {
VX_DEFINE_SERVICE(server::PasswordHasher, server::PasswordHasher)
} // namespace vx

namespace vx::server {

bool HasServerPassword(const std::string& field) {
    return !BarePassword(field).empty();
}

std::string StoredPasswordField(const std::string& field) {
    if (!HasServerPassword(field)) {
        // Never-set stays never-set; a blank password stays blank.
        return field;
    }
    auto& hasher = Service<PasswordHasher>();
    const std::string bare = BarePassword(field);
    // A hash is kept as it is, so storing the same field again does not hash the hash.
    std::string stored = hasher.IsPasswordHash(bare) ? bare : hasher.HashServerPassword(bare);
    // A text of 33 characters raises error 5 here instead of reaching the fixed-width field.
    if (stored.size() > kPasswordFieldWidth)
        throw vb::RuntimeError(5, "The password hash does not fit its field");
    std::string result;
    AssignFixed(result, stored, kPasswordFieldWidth);
    return result;
}

} // namespace vx::server
