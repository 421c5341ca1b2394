// askOnTerminal: prompt, read, repeat until a reply is understood or the input ends.
#include "frontend/headless/terminal_question.h"

#include "frontend/headless/terminal_text.h"

namespace keldan {

std::optional<bool> askOnTerminal(const std::string& caption, const std::string& text,
                                  bool defaultYes, const LineReader& read,
                                  const TextWriter& write) {
  write(questionPrompt(caption, text, defaultYes));
  while (true) {
    const std::optional<std::string> reply = read();
    if (!reply) {
      write("\n");
      return std::nullopt;
    }
    if (const std::optional<bool> answer = parseReply(*reply, defaultYes)) return answer;
    write(defaultYes ? "please answer y or n [Y/n] " : "please answer y or n [y/N] ");
  }
}

}  // namespace keldan
