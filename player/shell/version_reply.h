#pragma once

#include <string>

// The service's version reply: the message to show and the newest build, parted by six
// bars ("message||||||build").
//
// The message of a reply that announces a build newer than this one; empty when the
// reply has fewer than two fields or its build is not newer.
std::string newer_version_message(const std::string& reply);
