#pragma once

#include <QString>
#include <optional>
#include <string>

// Links of the player's own scheme, given on the command line by the desktop when the
// user follows one: "morvane:" followed by a page's play text, percent-encoded (records
// of four fields parted by "||||||", records parted by "``````"); "//" right after the
// colon is allowed and ignored. Such a link plays like a page's play request.

// The play text of a link of the scheme; nothing for anything else.
std::optional<std::string> play_text_of_link(const QString& argument);

// Delivers the text to the running player over its hand-off socket and waits for its
// answer; false (with a line in the log) when no player took it.
bool hand_to_running_player(const std::string& text);
