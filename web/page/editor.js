// editor.js - the maze editor (#editor): paints walls, floor, finish
// and unset cells on the whole-maze view with mouse, touch or keys, sets
// the size, clears, starts from the current maze or a generated one, and
// hands the maze on to be walked, downloaded or shared.
//
// Usage:
//     const editor = createEditor(view, { walk(bytes, label), closed(), say(text) });
//     editor.open();            // from the maze the view shows, or a blank one
//     editor.mazeText();        // the maze as a maze file's text
//
// Limits: the entry cell, row 0, column 3, is fixed as a start cell; sizes
// are those the program's loader accepts, up to 4096 by 4096.

import { byId, textToBytes } from './util.js';
import { ENTRY } from './view.js';
import { generateMazeBytes, predictMaze } from './program.js';
import { shareMaze } from './share.js';

export const PAINT_CODES = { wall: 1, floor: 2, finish: 3, unset: -1 };
const CODE_CHARS = { 0: 's', 1: '*', 2: ' ', 3: 'f' };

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

export function createEditor(view, hooks) {
    let rows = 0;
    let cols = 0;
    let codes = new Int8Array(0);
    let open = false;
    let painting = false;
    let cursor = { row: 0, col: 0 };
    const canvas = byId('overview');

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
        view.setMaze(rows, cols, codes);
        view.setEntryShown(true);
    }

    function blank(newRows, newCols, code) {
        return new Int8Array(newRows * newCols).fill(code);
    }

    function paint(row, col) {
        if (!open || isEntry(row, col)) return;
        const code = tool();
        if (codes[row * cols + col] !== code) view.setCode(row, col, code);
    }

    // ---- Mouse and touch: click and drag ------------------------------------

    canvas.addEventListener('pointerdown', (event) => {
        if (!open) return;
        const cell = view.cellAt(event.clientX, event.clientY);
        if (cell === null) return;
        painting = true;
        canvas.setPointerCapture(event.pointerId);
        paint(cell.row, cell.col);
        event.preventDefault();
    });
    canvas.addEventListener('pointermove', (event) => {
        if (!painting) return;
        const cell = view.cellAt(event.clientX, event.clientY);
        if (cell !== null) paint(cell.row, cell.col);
    });
    const stop = () => {
        painting = false;
    };
    canvas.addEventListener('pointerup', stop);
    canvas.addEventListener('pointercancel', stop);

    // ---- Keys: arrows move the cursor, Enter or space paints ------------------

    canvas.addEventListener('keydown', (event) => {
        if (!open) return;
        const moves = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
        if (moves[event.key] !== undefined) {
            cursor.row = Math.max(0, Math.min(rows - 1, cursor.row + moves[event.key][0]));
            cursor.col = Math.max(0, Math.min(cols - 1, cursor.col + moves[event.key][1]));
            view.showCursor(cursor.row, cursor.col);
            event.preventDefault();
        } else if (event.key === 'Enter' || event.key === ' ') {
            paint(cursor.row, cursor.col);
            event.preventDefault();
        }
    });

    // ---- The editor's buttons -------------------------------------------------

    function whole(id, low, high) {
        const text = byId(id).value.trim();
        const value = /^[0-9]{1,9}$/.test(text) ? Number(text) : NaN;
        return value >= low && value <= high ? value : NaN;
    }

    byId('edit-size').addEventListener('click', () => {
        const newRows = whole('edit-rows', 2, 4096);
        const newCols = whole('edit-cols', 4, 4096);
        if (isNaN(newRows) || isNaN(newCols)) {
            hooks.say('A maze needs 2 to 4096 rows and 4 to 4096 columns.');
            return;
        }
        const fresh = blank(newRows, newCols, 1);
        for (let r = 0; r < Math.min(rows, newRows); ++r) {
            for (let c = 0; c < Math.min(cols, newCols); ++c) fresh[r * newCols + c] = codes[r * cols + c];
        }
        hooks.say('');
        use(newRows, newCols, fresh);
    });
    byId('edit-clear').addEventListener('click', () => use(rows, cols, blank(rows, cols, 2)));
    byId('edit-current').addEventListener('click', () => {
        const current = hooks.currentGrid();
        if (current !== null) use(current.rows, current.cols, Int8Array.from(current.codes));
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
            hooks.say('Cannot generate the maze: rows, columns and braid are whole numbers.');
            return;
        }
        const made = await generateMazeBytes(options);
        if (made.problem !== undefined) {
            hooks.say('Cannot generate the maze: ' + made.problem + '.');
            return;
        }
        const p = await predictMaze(made.bytes, 'generated.txt');
        hooks.say('');
        if (p.loaded) use(p.loaded.rows, p.loaded.cols, Int8Array.from(p.loaded.codes));
    });
    byId('edit-walk').addEventListener('click', () => {
        const text = mazeFileText(rows, cols, codes);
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
    });
    byId('share').addEventListener('click', () => shareMaze(mazeFileText(rows, cols, codes)));
    byId('edit-cancel').addEventListener('click', () => {
        editor.close();
        hooks.closed(true);
    });

    const editor = {
        // Opens on the maze the view shows, or a blank 10 by 10 one.
        open() {
            open = true;
            const current = hooks.currentGrid();
            if (current !== null && current.rows > 0 && current.cols > 0) {
                use(current.rows, current.cols, Int8Array.from(current.codes));
            } else {
                const fresh = blank(10, 10, 1);
                for (let r = 1; r < 9; ++r) for (let c = 1; c < 9; ++c) fresh[r * 10 + c] = 2;
                use(10, 10, fresh);
            }
            cursor = { row: ENTRY.row, col: ENTRY.col };
            byId('share-note').textContent = '';
        },
        close() {
            if (!open) return;
            open = false;
            painting = false;
            view.setEntryShown(false);
            hooks.closed(false);
        },
        mazeText: () => mazeFileText(rows, cols, codes),
    };
    return editor;
}
