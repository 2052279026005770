#pragma once

#include <string>
#include <vector>

// Text helpers for the service's addresses and replies; they know nothing of the
// service itself.

// Empties fields, then appends the fields of text: every character of delimiters
// separates fields and empty fields are never added.
// The two separators of the service's text records (page payloads, title replies, server
// play lists); which one parts records and which fields depends on the reply.
inline constexpr const char* grave_separator = "``````";
inline constexpr const char* bar_separator = "||||||";

void split_text(const std::string& text, const std::string& delimiters,
                std::vector<std::string>& fields);

// The first query value of an address ("a?k=v&..." gives v), or "" when there is none.
std::string first_query_value(const std::string& address);

// The part after the last "/", or the whole address when it has none.
std::string media_file_name(const std::string& media_address);
