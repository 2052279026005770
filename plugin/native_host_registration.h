#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What makes the control reachable from the user's browsers: a native messaging host
// manifest named "tessaly.core.json" in each per-user folder that Chromium, Chrome and
// Firefox read, naming the host program beside the plug-in and the one extension that
// may talk to it.
//
// Threads: any thread; callers do not register from two threads at once.

inline constexpr const char* native_host_name = "tessaly.core";
// The extension's fixed id, from the public key in its manifest.
inline constexpr const char* extension_id = "eihmkoklajplojphikihlkpdjgmegdpl";
// Its id where Firefox runs it.
inline constexpr const char* firefox_extension_id = "tessaly@morvane";

// The manifest files, in the order they are written: Chromium's and Chrome's under
// $XDG_CONFIG_HOME (or ~/.config), Firefox's under ~/.mozilla.
std::vector<std::filesystem::path> native_host_manifest_files();
// A manifest's text for the host program at host_path, for a browser of the given kind.
std::string native_host_manifest(const std::filesystem::path& host_path, bool firefox);
// Writes every manifest (replacing what is there); false with the reason at the first
// file that cannot be written, the later ones untouched.
bool register_native_host(const std::filesystem::path& host_path, std::string& error);
// Removes exactly those files; a file already gone is no failure.
bool unregister_native_host(std::string& error);
