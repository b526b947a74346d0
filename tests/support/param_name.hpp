// Names parameterised test cases after the `name` member of their case struct.
#pragma once

#include <gtest/gtest.h>
#include <string>

namespace vxtest {

struct ParamName {
    template <class T>
    std::string operator()(const testing::TestParamInfo<T>& p) const {
        return p.param.name;
    }
};

} // namespace vxtest
