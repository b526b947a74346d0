// The user record's readers on any bytes, as the server reads what a client says of its own
// player: the first byte picks the reader, the rest is its input.
//   0: the 460-byte record image (shorter inputs padded with zeros, longer ones cut): a
//      record read writes back to an image that reads and writes back unchanged;
//   1: a change list as text (one byte a character): it is refused whole with a data error
//      or applied item by item to a user, and the user's change list against where it
//      started, read and applied to a second such user, brings that one to the same record.
#include "client/data/record_codec.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/net/user_record.hpp"
#include "client/rules/game_users.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

vx::clsUserInfo Start() {
    vx::clsUserInfo user;
    user.Name = "Ann";
    user.CharName = "Ann's hero";
    user.Address = "127.0.0.1:40001";
    user.ConnectionID = 1;
    user.SetGroup(1);
    user.SetLocationX(2);
    user.SetLocationY(1);
    user.SetLocationZ(1);
    return user;
}

void ReadImage(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> image(input.begin(), input.end());
    image.resize(vx::kUserRecordSize);
    const vx::UserRecord record = vx::UserRecordFromBytes(image);
    const std::vector<std::uint8_t> written = vx::UserRecordBytes(record);
    if (written.size() != vx::kUserRecordSize) std::abort();
    // Compared as images: a Single that is no number never equals itself.
    if (vx::UserRecordBytes(vx::UserRecordFromBytes(written)) != written) std::abort();
}

void ReadChangeList(std::span<const std::uint8_t> input) {
    const std::string list(input.begin(), input.end());
    std::vector<vx::UserChange> changes;
    try {
        changes = vx::ReadUserChangeList(list);
    } catch (const vx::DataError&) {
        return;
    }
    vx::clsUserInfo user = Start();
    const vx::UserRecord before = vx::UserRecordOf(user);
    for (const vx::UserChange& change : changes) {
        if (!change.field) std::abort();
        vx::ApplyUserChange(user, change);
    }
    const vx::UserRecord after = vx::UserRecordOf(user);
    const std::string again = vx::UserChangeList(after, before);
    vx::clsUserInfo second = Start();
    for (const vx::UserChange& change : vx::ReadUserChangeList(again))
        vx::ApplyUserChange(second, change);
    if (!(vx::UserRecordOf(second) == after)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool server = (vx::SetProgramRole(vx::ProgramRole::Server), true);
    (void)server;
    if (size < 1) return 0;
    vx::ResetGameState();
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    if (data[0] % 2 == 0)
        ReadImage(rest);
    else
        ReadChangeList(rest);
    return 0;
}
