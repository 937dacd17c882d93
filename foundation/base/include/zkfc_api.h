// What libzkfc.so exports: it builds with hidden visibility and marks its interface.
#pragma once

#define ZKFC_API __attribute__((visibility("default")))
