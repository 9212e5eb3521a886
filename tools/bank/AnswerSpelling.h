#pragma once
// Whether a final answer can be composed from the dealt tiles, as the player composes it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bank {

// The pieces of a final's comma-separated list, its accepted answers or its tiles, in order.
std::vector<std::string> CommaPieces(std::string_view list);

// The text with every blank removed: answers are compared in that form.
std::string WithoutBlanks(std::string_view text);

// True when the target equals the concatenation of some of the tiles, each used at most once,
// in any order. Case-sensitive; tiles and target are taken as given (remove blanks first).
// Meant for a dealt hand: the work grows as 2 to the number of tiles.
bool IsSpellable(std::string_view target, const std::vector<std::string>& tiles);

// The tiles of one composition of the target, by index in the order they spell it, or nothing.
// With `cuts` (one flag per position of the target, 0 to its length) a tile may end only at a
// position whose flag is set.
std::optional<std::vector<std::size_t>> Composition(std::string_view target, const std::vector<std::string>& tiles,
                                                    const std::vector<bool>& cuts = {});

// A text the tiles compose (each at most once) that equals the target ignoring letter case but not
// exactly, such as "OjczyznaPolszczyzna" for "Ojczyznapolszczyzna": the player would compose the
// answer and be judged wrong, since answers are compared exactly. Nothing when there is none.
std::optional<std::string> CaseVariant(std::string_view target, const std::vector<std::string>& tiles);

}  // namespace bank
