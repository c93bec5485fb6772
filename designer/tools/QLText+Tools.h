// QLText(Tools): how texts answer the editing view and the tools: a super-selected text takes
// the mouse and is edited in place by the text tool's editor from the moment it becomes
// super-selected until it loses the super-selection; the view's flushChanges before saving
// writes a pending edit into the text. A text whose size or contents change redisplays the
// overflow texts continuing it. Registered into QLText's method table at start.
#pragma once

class QLOverflowText;
class QLText;

namespace ql {

void registerTextToolMethods();

// Marks the overflow texts continuing the text, directly or through others, for redisplay: they
// show what the text leaves over.
void redisplayContinuations(QLText& text);

// A new overflow text continuing the text: its attributes, moved by (5, 5), beside it in its
// parent. Recorded as the caller's undo group has it.
QLOverflowText* createOverflowShape(QLText& text);

} // namespace ql
