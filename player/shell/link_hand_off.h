#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Links of the player's own scheme, given on the command line by the desktop when the
// user follows one: "morvane:" followed by a page's play text, percent-encoded (records
// of four fields parted by "||||||", records parted by "``````"); "//" right after the
// colon is allowed and ignored. Such a link plays like a page's play request.
//
// Free of Qt: the program's launcher uses it before it loads the player.

// The play text of a link of the scheme; nothing for anything else.
std::optional<std::string> play_text_of_link(std::string_view argument);

// The play text of the first link among a program's arguments (the first, the
// program itself, is not looked at).
std::optional<std::string> play_text_of_arguments(const std::vector<std::string>& arguments);

enum class hand_off_result {
  no_player,   // nobody listens on the socket: nothing was sent
  delivered,   // the player answered: its handler has run
  unanswered,  // sent, or cut short while sending, without an answer: not to be sent again
};

// Delivers the text to the running player over its hand-off socket and waits for its
// answer.
hand_off_result hand_to_running_player(const std::string& text);
