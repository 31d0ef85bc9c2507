# SPDX-License-Identifier: MIT
# uninstall.cmake: removes every file that the last `cmake --install` listed in its manifest, then the folders that install made.
#
#   cmake -P tools/uninstall.cmake BUILD/install_manifest.txt
#
# The folders are those listed in install_folders.txt beside the manifest:
# the ones that were not there before the install.  Each goes only when it
# is empty, deepest first, so a folder that something else has put a file
# in since stays.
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

get_filename_component(build "${manifest}" DIRECTORY)
set(folder_list "${build}/install_folders.txt")
if(EXISTS "${folder_list}")
  file(STRINGS "${folder_list}" folders)
  # The longest path first: a folder before the one it lies in.
  set(by_depth)
  foreach(folder ${folders})
    string(LENGTH "${folder}" length)
    math(EXPR key "100000 + ${length}")
    list(APPEND by_depth "${key}|${folder}")
  endforeach()
  list(SORT by_depth ORDER DESCENDING)
  foreach(entry ${by_depth})
    string(REGEX REPLACE "^[0-9]+\\|" "" folder "${entry}")
    if(IS_DIRECTORY "$ENV{DESTDIR}${folder}" AND NOT IS_SYMLINK "$ENV{DESTDIR}${folder}")
      # rmdir takes a folder away only when it is empty.
      execute_process(COMMAND rmdir "$ENV{DESTDIR}${folder}" RESULT_VARIABLE kept ERROR_QUIET)
      if(kept EQUAL 0)
        message(STATUS "Removing $ENV{DESTDIR}${folder}/")
      endif()
    endif()
  endforeach()
  file(REMOVE "${folder_list}")
endif()
