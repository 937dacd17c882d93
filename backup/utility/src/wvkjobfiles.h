// What the utility's job objects and wizards share for their files and saved
// jobs: a file written whole, and a saved job's blob read back only when it
// reads whole.
#pragma once

#include <string>

#include "plat/admin/qvxcbuffer.h"

class CoWubSes;

// Writes bytes whole to fd (a write cut by a signal goes on) and closes it;
// when either fails the file at path is removed. TRUE when written and closed.
BOOL WvkWriteWhole(int fd, const std::string& path, const std::string& bytes);

// Reads the repository's blob of that type and key into buffer: first as a
// probe (probing set while it runs), so that bytes cut short, too long or of
// another layout are refused (14904, naming the key) before any field
// changes, then for real. FALSE when there is no such blob or it does not read.
BOOL WvkLoadJobBlob(QvxcBuffer& buffer, BOOL& probing, short blobType, CoWubSes* repository, LPCTSTR key);
