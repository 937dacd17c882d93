// The unit of a size: kilobytes ("K"), megabytes ("M") or bytes (no suffix; cluster sizes only).
#pragma once

enum QvosUnit { QVOS_KILOBYTES = 0, QVOS_MEGABYTES = 1, QVOS_BYTES = 2 };
