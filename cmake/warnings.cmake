# -Wall -Wextra everywhere; warnings are errors when CI is set (or when asked).
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false")
  set(morvane_werror_default ON)
else()
  set(morvane_werror_default OFF)
endif()
option(MORVANE_WERROR "Treat compiler warnings as errors" ${morvane_werror_default})

add_compile_options(-Wall -Wextra)
if(MORVANE_WERROR)
  add_compile_options(-Werror)
endif()
