// SPDX-License-Identifier: MIT
// file_places.h: where the game looks for config.ini and images.dat, in order, and where it keeps its scores.
#pragma once

#include <string>
#include <vector>

// config.ini, in the order its keys are taken: the working folder's
// ("config.ini"), the player's own ($XDG_CONFIG_HOME/krellwick/, or
// ~/.config/krellwick/ when XDG_CONFIG_HOME is unset, empty or not
// absolute), then the system's (system_config_file()).  Here and for the
// scores, ~ is $HOME, or the home folder in the password database when HOME
// is unset, empty or not absolute.
std::vector<std::string> config_file_places();

// The folder of the high-score table and its recordings:
// $XDG_DATA_HOME/krellwick, or ~/.local/share/krellwick when XDG_DATA_HOME
// is unset, empty or not absolute (the rule config.ini's own place follows).
// "" when neither names an absolute folder.
std::string score_folder();

// The system's config.ini, the last place looked: in the system's folder
// for the program itself (system_config_folder_for its own path).
std::string system_config_file();

// The system's configuration folder for a program at program (an absolute
// path): etc/krellwick under the prefix the program is installed in
// (the folder above its games/), but /etc/krellwick for the prefix /usr;
// the folder itself when the build named an absolute one.  "" for the
// program gives the folder the build was made for.
std::string system_config_folder_for(const std::string &program);

// The game's data folder: ../share/games/krellwick from the folder the
// program itself lies in, so /usr/games/krellwick reads
// /usr/share/games/krellwick and an install or an unpacked package anywhere
// else reads its own data.  When the program's own path cannot be read, the
// data folder the build was made for.
std::string data_folder();

// The folder the program itself lies in, "" when its path cannot be read.
std::string program_folder();

// images.dat: the working folder's ("images.dat"), then the one beside the
// program (so build/krellwick finds its build's from any folder), then the
// data folder's.
std::vector<std::string> archive_places();

// The first of archive_places() that exists, as whatever it is (a damaged
// file there is taken, so its check can name it), or "" when neither does.
std::string find_archive();

// The one line for the player when find_archive() finds nothing: every
// folder named, the working folder by its full path.
std::string archive_not_found();
