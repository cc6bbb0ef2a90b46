// stack.js - the walk's current path as a stack of frames, bottom first:
// each frame a cell of the path, with the next direction still to try
// there, as the walk itself keeps it (walk-record.js).
//
// Usage:
//     const frames = stackFrames(record.path(), { ended, reachedFinish });
//     // [{ row, col, next: 'left' | null, top: false, text: 'row 0, column 3: next left' }, ...]
//     frameText(frame);
//
// The frame below another has tried every direction up to the one that
// led to it; the top frame has tried nothing yet (the page shows a step
// while the program pauses on it, before its tries). An ended walk that
// reached no finish has backed out of every frame. No DOM.

import { DIRECTION_NAMES } from './walk-record.js';
import { nextDirection, cellWords } from './narration.js';

export function frameText(frame) {
    let text = cellWords(frame.row, frame.col) + ': ';
    if (frame.finish) text += 'a finish, the walk ends here';
    else text += frame.next === null ? 'nothing left to try' : 'next ' + frame.next;
    return text + (frame.top ? ' (top)' : '');
}

// One frame of `path` (bottom first, { row, col, arrival }) at `position`.
export function stackFrame(path, position, finishOnTop) {
    const cell = path[position];
    const top = position === path.length - 1;
    const tried = top ? -1 : path[position + 1].arrival;
    const frame = { row: cell.row, col: cell.col, next: nextDirection(cell.arrival, tried), top, finish: top && finishOnTop };
    frame.text = frameText(frame);
    return frame;
}

export function stackFrames(path, end) {
    if (end && !end.reachedFinish) return [];
    const finishOnTop = Boolean(end && end.reachedFinish);
    return path.map((cell, position) => stackFrame(path, position, finishOnTop));
}

export { DIRECTION_NAMES };
