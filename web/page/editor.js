// editor.js - the maze editor (#editor): paints walls, floor, finish
// and unset cells on the whole-maze view with mouse, touch or keys, sets
// the size, clears, starts from the current maze or a generated one, and
// hands the maze on to be walked, downloaded or shared.
//
// It cannot lose work: a drag paints every cell on the line between two
// pointer events; every paint stroke, size change, clear, generated or
// current maze can be undone and redone (buttons, Ctrl+Z, Ctrl+Shift+Z);
// leaving with changes not yet walked, downloaded or shared by Close,
// Escape or Run again asks first, and a maze chosen meanwhile (a file, New
// maze, a link) keeps the drawing as a draft that Edit opens again.
//
// Usage:
//     const editor = createEditor(view, { walk(bytes, name, label), closed(runAgain), say(text),
//                                         announce(text), currentGrid() });
//     editor.open();            // the draft, else the maze the view shows, else a blank one
//     editor.leave(then);       // asks first when there are changes; then() once it closed
//     editor.mazeText();        // the maze as a maze file's text
//
// Limits: the entry cell, row 0, column 3, is fixed as a start cell; sizes
// are those the program's loader accepts (rows x (columns + 12) at most
// 4096 x 4108 cells: 4096 by 4096 or a 1 by 16,826,356 corridor). The undo
// history keeps the last UNDO_LIMIT changes and at most UNDO_BYTES of
// whole-grid copies.

import { byId, textToBytes } from './util.js';
import { ENTRY } from './view.js';
import { generateMazeBytes, predictMaze } from './program.js';
import { shareMaze } from './share.js';

export const PAINT_CODES = { wall: 1, floor: 2, finish: 3, unset: -1 };
const CODE_WORDS = { 0: 'start', 1: 'wall', 2: 'floor', 3: 'finish' };
const UNDO_LIMIT = 200;
const UNDO_BYTES = 64 << 20;
const CODE_CHARS = { 0: 's', 1: '*', 2: ' ', 3: 'f' };
// The program's loader takes a grid of rows x (columns + 12) cells at most
// this (what 4096 by 4096 costs); the entry cell needs a row and 4 columns.
export const GRID_COST_LIMIT = 4096 * (4096 + 12);
export const SIZE_RULE = 'A maze needs at least 1 row and 4 columns, and rows × (columns + 12) at most 16,826,368: ' +
    '4096 by 4096, 8192 by 2041 and 1 by 16,826,356 all fit.';

// Whether the program's loader takes a grid of this size.
export function fitsTheLoader(rows, cols) {
    return rows >= 1 && cols >= 4 && rows * (cols + 12) <= GRID_COST_LIMIT;
}

// A maze file's text for these codes: unset cells are written as ".".
export function mazeFileText(rows, cols, codes) {
    const lines = [rows + ' ' + cols];
    for (let r = 0; r < rows; ++r) {
        let line = '';
        for (let c = 0; c < cols; ++c) line += CODE_CHARS[codes[r * cols + c]] || '.';
        lines.push(line);
    }
    return lines.join('\n') + '\n';
}

// The cells on the line from one cell to another, both included, each
// touching the one before by a side or a corner (Bresenham's line).
export function cellsOnLine(from, to) {
    const cells = [];
    let row = from.row;
    let col = from.col;
    const dRow = Math.abs(to.row - row);
    const dCol = Math.abs(to.col - col);
    const sRow = row < to.row ? 1 : -1;
    const sCol = col < to.col ? 1 : -1;
    let error = dCol - dRow;
    for (;;) {
        cells.push({ row, col });
        if (row === to.row && col === to.col) break;
        const twice = 2 * error;
        if (twice > -dRow) {
            error -= dRow;
            col += sCol;
        }
        if (twice < dCol) {
            error += dCol;
            row += sRow;
        }
    }
    return cells;
}

// The keyboard cursor after an arrow key: it stays on the grid.
export function moveCursor(cursor, key, rows, cols) {
    const moves = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
    const move = moves[key];
    if (move === undefined) return null;
    return {
        row: Math.max(0, Math.min(rows - 1, cursor.row + move[0])),
        col: Math.max(0, Math.min(cols - 1, cursor.col + move[1])),
    };
}

export function createEditor(view, hooks) {
    let rows = 0;
    let cols = 0;
    let codes = new Int8Array(0);
    let open = false;
    let stroke = null;        // the paint stroke under way: { last, changes: Map index -> [before, after] }
    let cursor = { row: 0, col: 0 };
    let undoStack = [];
    let redoStack = [];
    let changed = false;      // changes since the maze was last walked, downloaded or shared
    let draft = null;         // the drawing kept when a maze was chosen while it had changes
    let returnFocus = null;
    let pendingLeave = null;
    const canvas = byId('overview');
    const confirmBox = byId('edit-confirm');

    function tool() {
        const chosen = document.querySelector('input[name="paint"]:checked');
        return PAINT_CODES[chosen ? chosen.value : 'wall'];
    }

    function isEntry(row, col) {
        return row === ENTRY.row && col === ENTRY.col;
    }

    function use(newRows, newCols, newCodes) {
        rows = newRows;
        cols = newCols;
        codes = newCodes;
        if (ENTRY.row < rows && ENTRY.col < cols) codes[ENTRY.row * cols + ENTRY.col] = 0;
        byId('edit-rows').value = String(rows);
        byId('edit-cols').value = String(cols);
        cursor.row = Math.min(cursor.row, rows - 1);
        cursor.col = Math.min(cursor.col, cols - 1);
        view.setMaze(rows, cols, codes);
        view.setEntryShown(true);
    }

    function blank(newRows, newCols, code) {
        return new Int8Array(newRows * newCols).fill(code);
    }

    // ---- Undo and redo ----------------------------------------------------

    function gridBytes(entry) {
        return entry.kind === 'grid' ? entry.before.codes.length + entry.after.codes.length : entry.changes.length * 12;
    }

    function record(entry) {
        undoStack.push(entry);
        redoStack = [];
        let bytes = undoStack.reduce((sum, e) => sum + gridBytes(e), 0);
        while (undoStack.length > UNDO_LIMIT || (bytes > UNDO_BYTES && undoStack.length > 1)) {
            bytes -= gridBytes(undoStack.shift());
        }
        changed = true;
        showHistory();
    }

    function showHistory() {
        byId('undo').disabled = undoStack.length === 0;
        byId('redo').disabled = redoStack.length === 0;
    }

    const snapshot = () => ({ rows, cols, codes: Int8Array.from(codes) });

    // Replaces the whole grid, undoably.
    function replaceGrid(newRows, newCols, newCodes) {
        const before = snapshot();
        use(newRows, newCols, newCodes);
        record({ kind: 'grid', before, after: snapshot() });
    }

    function applyEntry(entry, forward) {
        if (entry.kind === 'grid') {
            const grid = forward ? entry.after : entry.before;
            use(grid.rows, grid.cols, Int8Array.from(grid.codes));
        } else {
            for (const [index, before, after] of entry.changes) {
                const code = forward ? after : before;
                codes[index] = code;
                view.setCode(Math.floor(index / cols), index % cols, code);
            }
        }
    }

    function undo() {
        endStroke();
        const entry = undoStack.pop();
        if (entry === undefined) return;
        applyEntry(entry, false);
        redoStack.push(entry);
        changed = true;
        showHistory();
        hooks.announce('Undone');
    }

    function redo() {
        const entry = redoStack.pop();
        if (entry === undefined) return;
        applyEntry(entry, true);
        undoStack.push(entry);
        changed = true;
        showHistory();
        hooks.announce('Redone');
    }

    // ---- Painting ---------------------------------------------------------

    function paintOne(row, col, changes) {
        if (!open || isEntry(row, col)) return;
        const index = row * cols + col;
        const code = tool();
        if (codes[index] === code) return;
        if (!changes.has(index)) changes.set(index, [codes[index], code]);
        else changes.get(index)[1] = code;
        view.setCode(row, col, code);
    }

    // A stroke that turned out to be a two-finger gesture: its cells go back.
    function cancelStroke() {
        if (stroke === null) return;
        for (const [index, [before]] of stroke.changes) {
            codes[index] = before;
            view.setCode(Math.floor(index / cols), index % cols, before);
        }
        stroke = null;
    }

    function endStroke() {
        if (stroke === null) return;
        const changes = [...stroke.changes].map(([index, [before, after]]) => [index, before, after])
            .filter(([, before, after]) => before !== after);
        stroke = null;
        if (changes.length > 0) record({ kind: 'cells', changes });
    }

    // ---- Mouse and touch: click and drag ------------------------------------

    // The pointers down on the view: a second one makes a gesture, never a
    // stroke, whichever of the view's listeners hears it first. A primary
    // pointer is the first down, so any left from before (lifted elsewhere)
    // are gone.
    const down = new Set();
    canvas.addEventListener('pointerdown', (event) => {
        if (event.isPrimary) down.clear();
        down.add(event.pointerId);
        if (!open || stroke !== null || down.size > 1) return;
        const cell = view.cellAt(event.clientX, event.clientY);
        if (cell === null) return;
        stroke = { last: cell, changes: new Map(), pointer: event.pointerId };
        canvas.setPointerCapture(event.pointerId);
        paintOne(cell.row, cell.col, stroke.changes);
        event.preventDefault();
    });
    canvas.addEventListener('pointermove', (event) => {
        if (stroke === null || event.pointerId !== stroke.pointer) return;
        // Every cell between this event and the last, however fast the drag.
        const events = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
        for (const one of events.length > 0 ? events : [event]) {
            const cell = view.cellAt(one.clientX, one.clientY);
            if (cell === null) continue;
            for (const on of cellsOnLine(stroke.last, cell)) paintOne(on.row, on.col, stroke.changes);
            stroke.last = cell;
        }
    });
    const stop = (event) => {
        down.delete(event.pointerId);
        if (stroke !== null && event.pointerId === stroke.pointer) endStroke();
    };
    canvas.addEventListener('pointerup', stop);
    canvas.addEventListener('pointercancel', stop);

    // ---- Keys: arrows move the cursor, Enter or space paints ------------------

    canvas.addEventListener('keydown', (event) => {
        if (!open || event.ctrlKey || event.metaKey || event.altKey) return;
        const moved = moveCursor(cursor, event.key, rows, cols);
        if (moved !== null) {
            cursor = moved;
            view.showCursor(cursor.row, cursor.col);
            hooks.announce(describeCell(cursor.row, cursor.col));
            event.preventDefault();
        } else if (event.key === 'Enter' || event.key === ' ') {
            const changes = new Map();
            paintOne(cursor.row, cursor.col, changes);
            if (changes.size > 0) record({ kind: 'cells', changes: [...changes].map(([i, [b, a]]) => [i, b, a]) });
            hooks.announce(describeCell(cursor.row, cursor.col) + (isEntry(cursor.row, cursor.col) ? ', fixed' : ', painted'));
            event.preventDefault();
        }
    });

    function describeCell(row, col) {
        return 'Row ' + row + ', column ' + col + ': ' + (CODE_WORDS[codes[row * cols + col]] || 'unset');
    }

    // Undo and redo keys anywhere in the page while the editor is open, but
    // not in a text field, which has its own; Escape leaves the editor.
    document.addEventListener('keydown', (event) => {
        if (!open) return;
        const tag = event.target && event.target.tagName;
        if (event.key === 'Escape') {
            if (!confirmBox.hidden) keepDrawing();
            else editor.leave(() => hooks.closed(true));
            event.preventDefault();
            return;
        }
        if (!(event.ctrlKey || event.metaKey) || event.altKey || tag === 'INPUT' || tag === 'TEXTAREA') return;
        const key = event.key.toLowerCase();
        if (key === 'z' && !event.shiftKey) undo();
        else if ((key === 'z' && event.shiftKey) || key === 'y') redo();
        else return;
        event.preventDefault();
    });

    // ---- The editor's buttons -------------------------------------------------

    function whole(id, low, high) {
        const text = byId(id).value.trim();
        const value = /^[0-9]{1,9}$/.test(text) ? Number(text) : NaN;
        return value >= low && value <= high ? value : NaN;
    }

    // An error beside the control that caused it (a live region of its own).
    function showError(id, text) {
        byId(id).textContent = text;
    }

    byId('undo').addEventListener('click', undo);
    byId('redo').addEventListener('click', redo);
    byId('edit-size').addEventListener('click', () => {
        const newRows = whole('edit-rows', 1, GRID_COST_LIMIT);
        const newCols = whole('edit-cols', 4, GRID_COST_LIMIT);
        if (isNaN(newRows) || isNaN(newCols) || !fitsTheLoader(newRows, newCols)) {
            showError('edit-size-error', SIZE_RULE);
            return;
        }
        const fresh = blank(newRows, newCols, 1);
        for (let r = 0; r < Math.min(rows, newRows); ++r) {
            for (let c = 0; c < Math.min(cols, newCols); ++c) fresh[r * newCols + c] = codes[r * cols + c];
        }
        showError('edit-size-error', '');
        replaceGrid(newRows, newCols, fresh);
    });
    byId('edit-clear').addEventListener('click', () => replaceGrid(rows, cols, blank(rows, cols, 2)));
    byId('edit-current').addEventListener('click', () => {
        const current = hooks.currentGrid();
        if (current !== null) replaceGrid(current.rows, current.cols, Int8Array.from(current.codes));
    });
    byId('edit-generate').addEventListener('click', async () => {
        const options = {
            seed: byId('gen-seed').value.trim(),
            rows: whole('gen-rows', 0, 999999999),
            cols: whole('gen-cols', 0, 999999999),
            algorithm: byId('gen-algorithm').value,
            braid: whole('gen-braid', 0, 999999999),
        };
        if (isNaN(options.rows) || isNaN(options.cols) || isNaN(options.braid)) {
            showError('gen-error', 'Cannot generate the maze: rows, columns and braid are whole numbers.');
            return;
        }
        const made = await generateMazeBytes(options);
        if (made.problem !== undefined) {
            showError('gen-error', 'Cannot generate the maze: ' + made.problem + '.');
            return;
        }
        const p = await predictMaze(made.bytes, 'generated.txt');
        showError('gen-error', '');
        if (p.loaded && open) replaceGrid(p.loaded.rows, p.loaded.cols, Int8Array.from(p.loaded.codes));
    });
    byId('edit-walk').addEventListener('click', () => {
        const text = mazeFileText(rows, cols, codes);
        changed = false;
        draft = null;
        hooks.walk(textToBytes(text), 'your-maze.txt', 'your maze (' + rows + ' by ' + cols + ')');
    });
    byId('download').addEventListener('click', () => {
        const blob = new Blob([mazeFileText(rows, cols, codes)], { type: 'text/plain' });
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = 'maze.txt';
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 1000);
        changed = false;
    });
    byId('share').addEventListener('click', async () => {
        if (await shareMaze(mazeFileText(rows, cols, codes))) changed = false;
    });
    byId('edit-cancel').addEventListener('click', () => editor.leave(() => hooks.closed(true)));

    // ---- Leaving ------------------------------------------------------------

    function keepDrawing() {
        confirmBox.hidden = true;
        pendingLeave = null;
        byId('edit-cancel').focus();
    }

    byId('edit-keep').addEventListener('click', keepDrawing);
    byId('edit-discard').addEventListener('click', () => {
        const then = pendingLeave;
        confirmBox.hidden = true;
        pendingLeave = null;
        changed = false;
        draft = null;
        editor.close();
        if (then !== null) then();
    });

    const editor = {
        // Opens on the draft kept from before, else the maze the view shows,
        // else a blank 10 by 10 one; the focus moves to the editor.
        open() {
            open = true;
            returnFocus = document.activeElement !== document.body ? document.activeElement : null;
            undoStack = [];
            redoStack = [];
            const current = hooks.currentGrid();
            if (draft !== null) {
                ({ undoStack, redoStack } = draft);
                use(draft.rows, draft.cols, draft.codes);
                changed = true;
                byId('edit-note').textContent = 'Your drawing with its changes is back; Start from the current maze to leave it.';
            } else if (current !== null && current.rows > 0 && current.cols > 0) {
                use(current.rows, current.cols, Int8Array.from(current.codes));
                changed = false;
            } else {
                const fresh = blank(10, 10, 1);
                for (let r = 1; r < 9; ++r) for (let c = 1; c < 9; ++c) fresh[r * 10 + c] = 2;
                use(10, 10, fresh);
                changed = false;
            }
            draft = null;
            showHistory();
            cursor = { row: ENTRY.row, col: ENTRY.col };
            byId('share-note').textContent = '';
            if (draft === null && !changed) byId('edit-note').textContent = '';
            showError('edit-size-error', '');
            showError('gen-error', '');
            confirmBox.hidden = true;
            byId('editor-heading').focus();
        },
        // Leaves the editor, asking first when the drawing has changes.
        leave(then) {
            if (!open) {
                then();
                return;
            }
            if (!changed) {
                editor.close();
                then();
                return;
            }
            pendingLeave = then;
            confirmBox.hidden = false;
            byId('edit-keep').focus();
        },
        // Closes at once (a maze was chosen); a drawing with changes is kept as a draft.
        close() {
            if (!open) return;
            endStroke();
            if (changed) draft = { rows, cols, codes: Int8Array.from(codes), undoStack, redoStack };
            open = false;
            stroke = null;
            confirmBox.hidden = true;
            pendingLeave = null;
            // The focus goes back where it came from, unless the user has
            // taken it elsewhere (the file input, say).
            const focused = document.activeElement;
            const wasInside = focused === null || focused === document.body || focused === canvas ||
                byId('editor').contains(focused);
            view.setEntryShown(false);
            hooks.closed(false);
            const back = returnFocus !== null && returnFocus.isConnected && !returnFocus.disabled ? returnFocus : byId('edit');
            if (wasInside) back.focus();
        },
        hasChanges: () => open && changed,
        cancelStroke,
        mazeText: () => mazeFileText(rows, cols, codes),
    };
    return editor;
}
