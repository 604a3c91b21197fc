#pragma once

#include <gtest/gtest.h>

#include <string>

// Names each case of a parameterised test by its `name` field, so a failure says which row.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& testCase) const {
        return testCase.param.name;
    }
};
