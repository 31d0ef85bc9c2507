# SPDX-License-Identifier: MIT
# uninstall.cmake: removes every file that the last `cmake --install` listed in its manifest, then the folders that install made.
#
#   cmake -P tools/uninstall.cmake BUILD/install_manifest.txt
#
# The folders are those listed in install_folders.txt beside the manifest:
# the ones that were not there before the install.  Each goes only when it
# is empty, before the folder it lies in, so a folder that something else
# has put a file in since stays.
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
  # An empty line (or a line split at a byte that is not ASCII) gives an
  # empty item: the sort keeps it without a warning, the loop passes it over.
  cmake_policy(SET CMP0007 NEW)
  # A folder's path begins with the path of the one it lies in, so sorts
  # after it: in descending order each folder comes before its parent.
  list(SORT folders ORDER DESCENDING)
  foreach(folder ${folders})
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
