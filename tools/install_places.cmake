# SPDX-License-Identifier: MIT
# install_places.cmake: where an install puts the system's configuration, the folders it makes, and how its desktop entry starts the program; the build and the install both read it.

# krellwick_config_folder(<out> <prefix> <sysconfdir>)
# The system's configuration folder for an install under <prefix>, as the
# program finds it from its own path: <sysconfdir>/krellwick when
# <sysconfdir> is absolute (Debian's /etc), /etc/krellwick for the prefix
# /usr, else <prefix>/<sysconfdir>/krellwick.
function(krellwick_config_folder out prefix sysconfdir)
  string(REGEX REPLACE "(.)/+$" "\\1" prefix "${prefix}")
  if(IS_ABSOLUTE "${sysconfdir}")
    set(folder "${sysconfdir}/krellwick")
  elseif(prefix STREQUAL "/usr")
    set(folder "/etc/krellwick")
  else()
    set(folder "${prefix}/${sysconfdir}/krellwick")
  endif()
  file(TO_CMAKE_PATH "${folder}" folder)
  string(REGEX REPLACE "//+" "/" folder "${folder}")
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# krellwick_note_new_folders(<list file> <prefix> <folder>...)
# Before the install puts anything in place: every folder the install is
# about to make (each <folder>, relative to <prefix> or absolute, and those
# above it that are not there yet), added to <list file> for the uninstall.
# The folders an earlier install listed stay listed while they are there.
function(krellwick_note_new_folders list_file prefix)
  set(made)
  if(EXISTS "${list_file}")
    file(STRINGS "${list_file}" earlier)
    foreach(folder ${earlier})
      if(IS_DIRECTORY "$ENV{DESTDIR}${folder}")
        list(APPEND made "${folder}")
      endif()
    endforeach()
  endif()
  foreach(folder ${ARGN})
    if(NOT IS_ABSOLUTE "${folder}")
      set(folder "${prefix}/${folder}")
    endif()
    file(TO_CMAKE_PATH "${folder}" folder)
    string(REGEX REPLACE "//+" "/" folder "${folder}")
    while(NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}" AND NOT folder STREQUAL "/")
      list(APPEND made "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  set(text "")
  if(made)
    list(REMOVE_DUPLICATES made)
    string(REPLACE ";" "\n" text "${made}\n")
  endif()
  file(WRITE "${list_file}" "${text}")
endfunction()

# krellwick_desktop_exec(<out> <prefix> <games dir>)
# The desktop entry's Exec= for an install under <prefix>: the bare name for
# /usr, whose games/ is on PATH, else the program's absolute path, quoted as
# freedesktop.org's desktop entry rules ask when it holds more than letters,
# digits and a few plain marks (a space, say).
function(krellwick_desktop_exec out prefix games)
  string(REGEX REPLACE "(.)/+$" "\\1" prefix "${prefix}")
  if(prefix STREQUAL "/usr")
    set(${out} "krellwick" PARENT_SCOPE)
    return()
  endif()
  if(IS_ABSOLUTE "${games}")
    set(path "${games}/krellwick")
  else()
    set(path "${prefix}/${games}/krellwick")
  endif()
  string(REGEX REPLACE "//+" "/" path "${path}")
  string(REPLACE "%" "%%" path "${path}")
  if(NOT path MATCHES "^[-A-Za-z0-9_./+,=@:%]+$")
    # In quotes, \ " ` and $ take a backslash; then the value's own escaping
    # doubles every backslash.
    foreach(mark "\\" "\"" "`" "$")
      string(REPLACE "${mark}" "\\${mark}" path "${path}")
    endforeach()
    string(REPLACE "\\" "\\\\" path "${path}")
    set(path "\"${path}\"")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
