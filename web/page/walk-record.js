// walk-record.js - the walk's own record, as the program reports it: every
// step (the cell entered, the step that entered it, its depth on the path,
// whether the loop rule was on) and every try (the cell tried from, the
// direction, what it met), kept in growable typed arrays.
//
// Usage:
//     const record = createWalkRecord();
//     record.addStep(row, col, arrival, depth, loopRuleOn);   // Module.pageStep
//     record.addTry(row, col, direction, result);             // Module.pageTry
//     record.step(4);        // { row, col, arrival, depth, loopRuleOn }
//     record.triesAfter(4);  // [{ row, col, dir: 'left', result: 'wall' }, ...]
//     record.path();         // the current path, bottom first: [{ row, col, arrival }, ...]
//
// Directions are the program's MoveDirection values (0 up, 1 down, 2 right,
// 3 left); results its MazeTryResult values (0 outside ... 7 open), named by
// DIRECTION_NAMES and RESULT_NAMES. Limits: 9 bytes a try and 14 a step;
// the path costs 4 bytes a cell on it. No DOM.

export const DIRECTION_NAMES = ['up', 'down', 'right', 'left'];
export const RESULT_NAMES = ['outside', 'back', 'wall', 'start', 'unset', 'refused', 'closed', 'open'];
// The walk's order of tries, as MoveDirection values.
export const TRY_ORDER = [0, 1, 3, 2];
export const REVERSE = [1, 0, 3, 2];

// A typed array that doubles when full.
function growable(Type, initial = 1024) {
    let data = new Type(initial);
    let length = 0;
    return {
        push(value) {
            if (length === data.length) {
                const larger = new Type(data.length * 2);
                larger.set(data);
                data = larger;
            }
            data[length++] = value;
        },
        at: (index) => data[index],
        get length() {
            return length;
        },
        truncate(to) {
            length = Math.min(length, to);
        },
    };
}

export function createWalkRecord() {
    const stepRows = growable(Int32Array);
    const stepCols = growable(Int32Array);
    const stepInfo = growable(Uint8Array);   // arrival | loopRuleOn << 2
    const stepDepth = growable(Float64Array);
    const firstTry = growable(Uint32Array);  // per step: its first try's index
    const tryRows = growable(Int32Array);
    const tryCols = growable(Int32Array);
    const tryInfo = growable(Uint8Array);    // direction << 3 | result
    const path = growable(Uint32Array);      // step indices of the current path

    function tryAt(index) {
        const info = tryInfo.at(index);
        return { row: tryRows.at(index), col: tryCols.at(index), dir: DIRECTION_NAMES[info >> 3],
            result: RESULT_NAMES[info & 7] };
    }

    return {
        addStep(row, col, arrival, depth, loopRuleOn) {
            stepRows.push(row);
            stepCols.push(col);
            stepInfo.push((arrival & 3) | (loopRuleOn ? 4 : 0));
            stepDepth.push(depth);
            firstTry.push(tryInfo.length);
            path.truncate(Math.max(0, depth - 1));
            path.push(stepRows.length - 1);
        },
        addTry(row, col, direction, result) {
            tryRows.push(row);
            tryCols.push(col);
            tryInfo.push(((direction & 3) << 3) | (result & 7));
        },
        get stepCount() {
            return stepRows.length;
        },
        get tryCount() {
            return tryInfo.length;
        },
        step(index) {
            const info = stepInfo.at(index);
            return { row: stepRows.at(index), col: stepCols.at(index), arrival: info & 3, depth: stepDepth.at(index),
                loopRuleOn: (info & 4) !== 0 };
        },
        // The tries made after step `index` and before the next step (or the end).
        triesAfter(index) {
            const tries = [];
            if (index < 0 || index >= stepRows.length) return tries;
            const end = index + 1 < stepRows.length ? firstTry.at(index + 1) : tryInfo.length;
            for (let k = firstTry.at(index); k < end; ++k) tries.push(tryAt(k));
            return tries;
        },
        // Every step's tries, as window.mazePage.record().tries gives them.
        allTries() {
            const all = [];
            for (let i = 0; i < stepRows.length; ++i) all.push(this.triesAfter(i));
            return all;
        },
        // The path to the latest step, bottom first.
        path() {
            const frames = [];
            for (let k = 0; k < path.length; ++k) {
                const index = path.at(k);
                frames.push({ row: stepRows.at(index), col: stepCols.at(index), arrival: stepInfo.at(index) & 3 });
            }
            return frames;
        },
        pathLength: () => path.length,
        // The path's frame at `depth` - 1 (0 the bottom).
        pathFrame(position) {
            const index = path.at(position);
            return { row: stepRows.at(index), col: stepCols.at(index), arrival: stepInfo.at(index) & 3, step: index };
        },
    };
}
