// archive_check.cpp: placeholder: the full check of an archive's structure is still to come.
#include "frame/archive.h"

#include <sys/stat.h>

std::string check_archive(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return "cannot be read";
    return "";
}
