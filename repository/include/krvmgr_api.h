// What libkrvmgr.so exports: it builds with hidden visibility and marks its interface.
#pragma once

#define KRVMGR_API __attribute__((visibility("default")))
