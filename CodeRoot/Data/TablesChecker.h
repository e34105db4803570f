#pragma once
// Checks the static tables of a resource root the way content developers need: every row that breaks
// a rule is reported (bad or duplicate ids, missing or mistyped columns, unknown columns, references
// between tables, weights, prices, rewards that cannot pay, body-definition files that do not fit
// their parts), not just the first. Reads the files itself, so rows the game would skip are seen too.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct TableProblem {
    std::string table;
    std::optional<int32_t> id;  // the row, when the problem belongs to one
    std::string message;

    std::string text() const;
};

class TablesChecker {
  public:
    // `root` is a resource root: tables in root/Data/Static/Pool/, body files relative to it.
    explicit TablesChecker(std::string root);

    std::vector<TableProblem> check();

    static const std::vector<std::string>& tableNames();

  private:
    struct Impl;
    std::string _root;
};
