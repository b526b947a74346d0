// Names parameterised test cases after the `name` member of their case struct.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vxtest {

struct ParamName {
    template <class T> std::string operator()(const testing::TestParamInfo<T>& p) const {
        return p.param.name;
    }
};

// The same for names written as phrases: every character but a letter or a digit becomes '_'.
struct SafeParamName {
    template <class T> std::string operator()(const testing::TestParamInfo<T>& p) const {
        std::string name = p.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    }
};

} // namespace vxtest
