// A yes/no question asked on the terminal: the prompt (caption, text, "[y/N]" with the default in
// capitals), read a reply, ask again after one that is neither yes nor no.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace keldan {

using LineReader = std::function<std::optional<std::string>()>;  // nothing at end of input
using TextWriter = std::function<void(const std::string&)>;

// The answer, or nothing when the input ended before one was given.
std::optional<bool> askOnTerminal(const std::string& caption, const std::string& text,
                                  bool defaultYes, const LineReader& read, const TextWriter& write);

}  // namespace keldan
