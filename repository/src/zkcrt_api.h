// What libzkcrt.so exports: only its three package entries.
#pragma once

#define ZKCRT_API __attribute__((visibility("default")))
