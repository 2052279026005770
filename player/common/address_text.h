#pragma once

#include <string>
#include <vector>

// Text helpers for the service's addresses and replies; they know nothing of the
// service itself.

// Empties fields, then appends the fields of text: every character of delimiters
// separates fields and empty fields are never added.
void split_text(const std::string& text, const std::string& delimiters,
                std::vector<std::string>& fields);

// The first query value of an address ("a?k=v&..." gives v), or "" when there is none.
std::string first_query_value(const std::string& address);

// The part after the last "/", or the whole address when it has none.
std::string media_file_name(const std::string& media_address);
