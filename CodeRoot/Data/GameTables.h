#pragma once
// The static tables the game cannot be played without, checked once at launch: the planets (with the
// home planet and somewhere to fly), the rocket heads, bodies and parts, and the upgrade levels. Any
// other table may be empty or broken: its content is skipped and its load has logged why.

#include <string>

// "" when every such table is usable; otherwise one line naming the table, its file and the reason.
std::string essentialTablesProblem();
