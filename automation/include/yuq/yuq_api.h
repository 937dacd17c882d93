// What libYUQ.so exports: it builds with hidden visibility and marks its interface.
#pragma once

#define YUQ_API __attribute__((visibility("default")))
