#pragma once

#include "com_types.h"

// The fixed identifiers of the control; web pages and the registration depend on them.
inline constexpr CLSID CLSID_core = {
    0xDC1D8B97, 0xBC6B, 0x4707, {0x85, 0x70, 0x3E, 0x8C, 0x07, 0xA4, 0x78, 0xBF}};
inline constexpr IID IID_Icore = {
    0xDA79B965, 0x58DA, 0x40A1, {0xB5, 0x3B, 0x62, 0x39, 0xC3, 0xD6, 0x85, 0xCE}};
inline constexpr GUID LIBID_tessalyLib = {
    0x94A9CC32, 0x72E1, 0x4895, {0x9E, 0xDD, 0x39, 0xA4, 0x30, 0xC9, 0xC3, 0x02}};
inline constexpr GUID APPID_tessaly = {
    0x4D55793B, 0xC2F8, 0x41D7, {0x8A, 0x67, 0x62, 0x50, 0x82, 0xD0, 0x71, 0x52}};
inline constexpr const char* progid_core_versioned = "tessaly.core.1";
inline constexpr const char* progid_core = "tessaly.core";

inline constexpr DISPID DISPID_core_about = 1;
inline constexpr DISPID DISPID_core_play_one_music = 2;
inline constexpr DISPID DISPID_core_play_all_music = 3;
inline constexpr DISPID DISPID_core_current_version = 4;
