#pragma once

#include "platform/ui_hooks.h"

namespace QN::util {

// Shows another screen cursor while it lives (the hourglass around a print job) and puts the
// previous one back when it goes.
class CursorSwapper {
public:
    explicit CursorSwapper(platform::Cursor cursor) : saved_(platform::GetScreenCursor()) {
        platform::SetScreenCursor(cursor);
    }
    ~CursorSwapper() { platform::SetScreenCursor(saved_); }
    CursorSwapper(const CursorSwapper&) = delete;
    CursorSwapper& operator=(const CursorSwapper&) = delete;

private:
    platform::Cursor saved_;
};

}  // namespace QN::util
