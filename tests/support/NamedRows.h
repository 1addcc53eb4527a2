#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

// Test-table rows print as their names in test listings and failure messages. The template is
// in the including file's unnamed namespace, where that file's row structs are, so GoogleTest
// finds it by argument-dependent lookup.
namespace {

template <typename Row>
    requires requires(const Row& r) { r.name; }
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// A table's test names: its rows' names.
template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& row)
{
    return row.param.name;
}

} // namespace
