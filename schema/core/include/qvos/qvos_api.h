// What libQVOS.so exports: it builds with hidden visibility and marks its interface.
#pragma once

#define QVOS_API __attribute__((visibility("default")))
