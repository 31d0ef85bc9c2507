# SPDX-License-Identifier: MIT
# uninstall.cmake: removes every file that the last `cmake --install` listed in its manifest.
set(manifest ${CMAKE_ARGV3})
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "Nothing to remove: ${manifest} is missing (no install was made from this build)")
endif()
file(STRINGS "${manifest}" installed)
foreach(file ${installed})
  if(EXISTS "$ENV{DESTDIR}${file}" OR IS_SYMLINK "$ENV{DESTDIR}${file}")
    message(STATUS "Removing $ENV{DESTDIR}${file}")
    file(REMOVE "$ENV{DESTDIR}${file}")
  endif()
endforeach()
