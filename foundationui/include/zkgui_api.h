// What libzkgui.so exports: it builds with hidden visibility and marks its interface.
#pragma once

#define ZKGUI_API __attribute__((visibility("default")))
