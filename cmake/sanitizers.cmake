# MORVANE_SANITIZE: empty, "address,undefined" or "thread".
set(MORVANE_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
set_property(CACHE MORVANE_SANITIZE PROPERTY STRINGS "" "address,undefined" "thread")

if(MORVANE_SANITIZE STREQUAL "address,undefined")
  set(morvane_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer
                             -fno-sanitize-recover=undefined)
elseif(MORVANE_SANITIZE STREQUAL "thread")
  set(morvane_sanitize_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT MORVANE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "MORVANE_SANITIZE must be empty, address,undefined or thread")
endif()

if(morvane_sanitize_flags)
  add_compile_options(${morvane_sanitize_flags})
  add_link_options(${morvane_sanitize_flags})
endif()
