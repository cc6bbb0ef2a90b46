// walk-table.mjs - the walk's tries as a table built from the desktop
// program's trace and the maze's grid, for the page's narration, stack and
// record tests: nothing here is the page's own.
//
// Usage:
//     const table = walkTable(parseGrid(mazeText), tracedCells(desktop.stderr));
//     table.steps[n]   // { row, col, arrival, depth, path: [[r, c], ...] } for the trace's n-th cell
//     table.tries[n]   // [{ row, col, dir, result }] after it, before the next
//
// The trace says which cell the walk entered next; the grid says what every
// other try met. A try of an enterable cell that the trace does not enter
// next must be the loop rule's: a refusal when that cell was entered the
// same way and is still on the path, else a cell the rule has closed. A
// table the trace and the grid cannot explain throws.

const CHARS = { s: 0, '*': 1, ' ': 2, f: 3 };
const ORDER = ['up', 'down', 'left', 'right'];
const MOVE = { up: [-1, 0], down: [1, 0], left: [0, -1], right: [0, 1] };
const BACK = { up: 'down', down: 'up', left: 'right', right: 'left' };
const CODE_RESULT = { 0: 'start', 1: 'wall' };

export function parseGrid(mazeText) {
    const lines = mazeText.split('\n');
    const [rows, cols] = lines[0].trim().split(/\s+/).map(Number);
    const codes = [];
    for (let r = 0; r < rows; ++r) {
        for (let c = 0; c < cols; ++c) codes.push(CHARS[(lines[r + 1] || '')[c]] ?? -1);
    }
    return { rows, cols, codes };
}

export function walkTable(grid, cells) {
    const inside = (r, c) => r >= 0 && r < grid.rows && c >= 0 && c < grid.cols;
    const code = (r, c) => grid.codes[r * grid.cols + c];
    const steps = [];
    const tries = [];
    if (cells.length === 0) return { steps, tries, loopTry: null };
    const path = [{ row: cells[0][0], col: cells[0][1], arrival: 'down', next: 0 }];
    const onPath = new Set();
    const entered = new Set();
    const key = (r, c, dir) => r + ',' + c + ',' + dir;
    let loopOn = false;
    let loopTry = null;
    const enter = (frame) => {
        onPath.add(key(frame.row, frame.col, frame.arrival));
        entered.add(frame.row + ',' + frame.col);
        steps.push({ row: frame.row, col: frame.col, arrival: frame.arrival, depth: path.length,
            path: path.map((f) => [f.row, f.col]) });
        tries.push([]);
    };
    enter(path[0]);
    if (!inside(cells[0][0], cells[0][1])) return { steps, tries, loopTry };
    while (path.length > 0) {
        const top = path[path.length - 1];
        if (code(top.row, top.col) === 3 && top.next === 0) break; // a finish ends the walk
        if (top.next === 4) {
            path.pop();
            onPath.delete(key(top.row, top.col, top.arrival));
            continue;
        }
        const dir = ORDER[top.next++];
        const [r, c] = [top.row + MOVE[dir][0], top.col + MOVE[dir][1]];
        const t = { row: top.row, col: top.col, dir };
        const target = cells[steps.length];
        if (!inside(r, c)) t.result = 'outside';
        else if (dir === BACK[top.arrival]) t.result = 'back';
        else if (code(r, c) !== 2 && code(r, c) !== 3) t.result = CODE_RESULT[code(r, c)] || 'unset';
        else if (onPath.has(key(r, c, dir))) t.result = 'refused';
        else if (loopOn && entered.has(r + ',' + c)) t.result = 'closed';
        else if (target && target[0] === r && target[1] === c) t.result = 'open';
        else throw new Error('the trace does not enter row ' + r + ', column ' + c + ' after step ' + (steps.length - 1));
        if (t.result === 'refused' && !loopOn) {
            loopOn = true;
            loopTry = Object.assign({ step: steps.length - 1 }, t);
        }
        tries[tries.length - 1].push(t);
        if (t.result === 'open') {
            const frame = { row: r, col: c, arrival: dir, next: 0 };
            path.push(frame);
            enter(frame);
        }
    }
    if (steps.length !== cells.length) throw new Error('the table has ' + steps.length + ' steps, the trace ' + cells.length);
    return { steps, tries, loopTry };
}

export const TEACH_MAZES = {
    // A ring: the walk comes round to a cell it entered the same way before.
    loop: '5 6\n***s**\n*    *\n* ** *\n*    *\n******\n',
    // Three columns: the entry cell, row 0, column 3, lies outside the grid.
    outside: '3 3\n*s*\n* *\n***\n',
};
