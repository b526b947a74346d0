// Names the console windows read from the loaded tables by an index that came from a record
// or a client: an index outside the table raises "Subscript out of range" instead of reading
// past it.
#pragma once

#include "platform/vbrt/vb_error.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vx::server {

template <class Row> const std::string& NameAt(const std::vector<Row>& table, int index) {
    if (index < 0 || index >= static_cast<int>(table.size())) vb::Raise(vb::ErrSubscript);
    return table[static_cast<std::size_t>(index)].Name;
}

template <std::size_t N> std::string NameAt(const std::array<std::string_view, N>& table, int index) {
    if (index < 0 || index >= static_cast<int>(N)) vb::Raise(vb::ErrSubscript);
    return std::string(table[static_cast<std::size_t>(index)]);
}

} // namespace vx::server
