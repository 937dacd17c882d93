// The worksheet entries of the SQL session: the callbacks through which a
// worksheet program sees the session's output, answers its prompts and
// logons and learns that a run has ended.
#pragma once

#include "plat/api.h"

#include <cstdint>

// The session's own data, handed as the first argument of every callback:
// the character set and the language environment of the text copies.
struct PLAT_API CoWubCallbackData {
  int32_t charsetId = 0;  // 0: UTF-8
  void* languageEnv = nullptr;
};

// Sizes of the logon buffers the session hands to the logon callback (each
// holds a NUL-terminated text).
inline constexpr uint32_t kWubUserBufferSize = 256;
inline constexpr uint32_t kWubPasswordBufferSize = 256;
inline constexpr uint32_t kWubServiceBufferSize = 256;
// Size of the answer buffer of the prompt callback.
inline constexpr uint32_t kWubAnswerBufferSize = 256;

// Roles of a logon: 0 normal, 1 operator, 2 administrator.
using WubAsyncEventProc = int32_t (*)(void* cbData, void* context, void* event);
using WubOutputProc = int32_t (*)(void* cbData, const char* text, uint32_t length, void* context, int32_t flag);
using WubOutputEndProc = int32_t (*)(void* cbData, void* context);
using WubSpoolStateProc = int32_t (*)(void* cbData, int32_t state, void* context);
using WubPromptProc = int32_t (*)(void* cbData, const char* prompt, const char* text, int32_t count, char* answer,
                                  uint32_t* answerLength, void* context);
using WubLogonProc = int32_t (*)(void* cbData, char** buffers, uint32_t* lengths, int32_t* role, void* context);
using WubCompletionProc = int32_t (*)(void* cbData, void* context, void* event);

// The marker that introduces a prompt's default answer in its text; the
// worksheet's message 10009 reads the same.
inline constexpr const char* kWubDefaultMarker = "Default: ";
