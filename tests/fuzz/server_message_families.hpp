// The message families of the server's dispatcher fuzz targets, each with its codes: one table
// for the targets and for the seed writer, so a seed's code index picks the code it was written for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxfuzz {

struct MessageFamily {
    const char* name;
    std::vector<std::int32_t> codes;
};

// "any_code" takes every code from 0 to `lastCode` and a few past it.
inline const std::vector<MessageFamily>& MessageFamilies(std::int32_t lastCode = 50) {
    static const std::vector<MessageFamily> families = [lastCode] {
        std::vector<MessageFamily> list = {
            {"login", {0, 1, 2, 3, 8, 21, 45}},
            {"users", {5, 6, 37}},
            {"requests", {12, 13, 14, 15, 16, 17, 18, 19, 24, 25}},
            {"chat", {4, 32, 39, 40}},
            {"party", {43, 47, 49, 50}},
            {"dungeon", {36}},
            {"stores", {29}},
            {"records", {27, 30, 31, 38, 41, 42, 44}},
            {"any_code", {}},
        };
        for (std::int32_t code = 0; code <= lastCode + 5; ++code)
            list.back().codes.push_back(code);
        return list;
    }();
    return families;
}

} // namespace vxfuzz
