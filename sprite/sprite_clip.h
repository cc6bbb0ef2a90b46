// sprite_clip.h - how a blit without scaling clips one axis, shared by
// Sprite::draw and the web page's own blit, which must clip alike.
//
// Usage:
//     long long sx = source.x, tx = place.x, w = source.w;
//     clipBlitAxis(sx, tx, w, sheet->w, target->w);   // then the same for y
//     if (w > 0) { ... copy w pixels from sx to tx ... }
//
// Limits: private to the project (not installed); spans are long long, so
// positions far outside 16 bits clip without overflow.
#ifndef MAZE_SPRITE_CLIP_H
#define MAZE_SPRITE_CLIP_H

// Clips one axis of a blit: `from` is where the span starts in the source
// surface (of size fromLimit), `to` where it lands on the target (of size
// toLimit), `length` how long it is. Whatever is cut at the start on one side
// moves the other side's start by as much; a length of 0 or less is nothing.
inline void clipBlitAxis(long long& from, long long& to, long long& length, long long fromLimit, long long toLimit)
{
    if (from < 0) {
        length += from;
        to -= from;
        from = 0;
    }
    if (from + length > fromLimit) {
        length = fromLimit - from;
    }
    if (to < 0) {
        length += to;
        from -= to;
        to = 0;
    }
    if (to + length > toLimit) {
        length = toLimit - to;
    }
}

#endif  // MAZE_SPRITE_CLIP_H
