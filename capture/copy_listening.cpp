#include "capture/copy_listening.h"

#include <algorithm>
#include <utility>

unsigned CopyBurst::Changed(ULONGLONG now)
{
    if (!open_) {
        open_ = true;
        start_ = now;
    }
    const ULONGLONG due = std::min(now + kQuietMs, start_ + kLongestBurstMs);
    return due > now ? static_cast<unsigned>(due - now) : 0;
}

void HeardCopies::Saved(CopySave outcome, Text&& text)
{
    if (outcome == CopySave::Written || outcome == CopySave::AlreadySaved) last_ = std::move(text);
}
