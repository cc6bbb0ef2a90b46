// view.js - the whole-maze view (#overview): every cell of the maze
// scaled to fit, the part the program's 600 by 600 picture shows outlined,
// and the walk as the program reports it: the cells on the current path
// from the entry to the navigator, the dead ends it backed out of, the cell
// where the loop rule switched on, and the navigator. Drawing only: the
// controller feeds it, the editor paints through it.
//
// Usage:
//     const view = createOverview(byId('overview'));
//     view.setMaze(rows, cols, codes);   // codes: Int8Array, row first, -1 unset
//     view.step(row, col, depth); view.markLoopRule(row, col); view.endWalk(false); view.clearWalk();
//
// Each cell is one pixel of an offscreen picture, scaled up without
// smoothing, so any accepted size (up to 4096 by 4096) draws in one pass.

// The colours of the cell classes; tests read them back from the canvas.
export const CELL_COLOURS = {
    wall: [43, 47, 58],
    floor: [232, 228, 218],
    start: [196, 178, 92],
    finish: [31, 157, 85],
    unset: [150, 146, 138],
    path: [47, 111, 223],
    deadEnd: [232, 150, 40],
};
export const PROGRAM_CELLS = 30; // the program's 600 by 600 picture, 20 pixels a cell
// The shortest route's squares: their colour and how far inside the cell.
export const ROUTE_COLOUR = '#8e24aa';
export const ROUTE_INSET = 0.1;
export const ENTRY = { row: 0, col: 3 };

export function colourOfCode(code) {
    switch (code) {
    case 0: return CELL_COLOURS.start;
    case 1: return CELL_COLOURS.wall;
    case 2: return CELL_COLOURS.floor;
    case 3: return CELL_COLOURS.finish;
    default: return CELL_COLOURS.unset;
    }
}

export function createOverview(canvas) {
    const context = canvas.getContext('2d');
    const picture = document.createElement('canvas');
    const pictureContext = picture.getContext('2d');
    let rows = 0;
    let cols = 0;
    let codes = new Int8Array(0);
    let pixels = null;
    let entered = new Uint8Array(0);
    let onPath = new Uint32Array(0);
    let path = [];
    let navigator = -1;
    let loopCell = -1;
    let showEntry = false;
    let scheduled = false;
    let guess = -1;           // the student's guess of the last cell, or -1
    let route = null;         // the shortest route's cells, or null
    let routePath = null;     // its squares at routeScale, drawn in one stroke
    let routeScale = 0;

    function paintCell(index) {
        let colour = colourOfCode(codes[index]);
        if (onPath[index] > 0) colour = CELL_COLOURS.path;
        else if (entered[index]) colour = CELL_COLOURS.deadEnd;
        const at = index * 4;
        pixels.data[at] = colour[0];
        pixels.data[at + 1] = colour[1];
        pixels.data[at + 2] = colour[2];
        pixels.data[at + 3] = 255;
    }

    function repaintAll() {
        for (let i = 0; i < rows * cols; ++i) paintCell(i);
    }

    // The canvas's own size: whole pixels a cell, as large as fits its box.
    function fitCanvas() {
        const room = Math.max(120, Math.min(canvas.parentElement.clientWidth || 480, 480));
        const cell = Math.max(1, Math.floor(room / Math.max(rows, cols, 1)));
        const scale = Math.max(rows, cols) > room ? room / Math.max(rows, cols) : cell;
        canvas.width = Math.max(1, Math.round(cols * scale));
        canvas.height = Math.max(1, Math.round(rows * scale));
        canvas.dataset.rows = String(rows);
        canvas.dataset.cols = String(cols);
        canvas.dataset.cell = String(scale);
        return scale;
    }

    function draw() {
        scheduled = false;
        if (rows === 0 || cols === 0) {
            canvas.width = 1;
            canvas.height = 1;
            return;
        }
        const scale = fitCanvas();
        pictureContext.putImageData(pixels, 0, 0);
        context.imageSmoothingEnabled = false;
        context.drawImage(picture, 0, 0, cols * scale, rows * scale);
        const line = Math.max(1, Math.min(3, scale / 5));
        context.lineWidth = line;
        if (rows > PROGRAM_CELLS || cols > PROGRAM_CELLS) {
            // The part the program's own picture shows.
            context.strokeStyle = '#d0108a';
            context.setLineDash([Math.max(2, scale), Math.max(2, scale / 2)]);
            context.strokeRect(line / 2, line / 2, Math.min(cols, PROGRAM_CELLS) * scale - line,
                Math.min(rows, PROGRAM_CELLS) * scale - line);
            context.setLineDash([]);
        }
        if (route !== null) drawRoute(scale);
        if (loopCell >= 0) markCell(loopCell, '#d0108a', scale, 0.5);
        if (showEntry && ENTRY.row < rows && ENTRY.col < cols) markCell(ENTRY.row * cols + ENTRY.col, '#000', scale, 0.3);
        if (navigator >= 0) markCell(navigator, '#000', scale, 0.25);
        if (guess >= 0) markGuess(guess, scale);
    }

    // The guess: a cross over the cell.
    function markGuess(index, scale) {
        const x = (index % cols) * scale;
        const y = Math.floor(index / cols) * scale;
        const size = Math.max(scale, 6);
        context.strokeStyle = '#c2185b';
        context.lineWidth = Math.max(1.5, size * 0.15);
        context.beginPath();
        context.moveTo(x + scale * 0.2, y + scale * 0.2);
        context.lineTo(x + scale * 0.8, y + scale * 0.8);
        context.moveTo(x + scale * 0.8, y + scale * 0.2);
        context.lineTo(x + scale * 0.2, y + scale * 0.8);
        context.stroke();
    }

    // The shortest route: a square ring inside each of its cells, in its own
    // colour, leaving the middle in the walk's colour; cells too small for a
    // ring are filled.
    function drawRoute(scale) {
        context.strokeStyle = ROUTE_COLOUR;
        context.fillStyle = ROUTE_COLOUR;
        if (scale < 5) {
            for (const index of route) context.fillRect((index % cols) * scale, Math.floor(index / cols) * scale, scale, scale);
            return;
        }
        if (routeScale !== scale) {
            const inset = scale * ROUTE_INSET;
            const width = Math.max(1, scale * 0.12);
            routePath = new Path2D();
            for (const index of route) {
                routePath.rect((index % cols) * scale + inset + width / 2, Math.floor(index / cols) * scale + inset + width / 2,
                    scale - 2 * inset - width, scale - 2 * inset - width);
            }
            routeScale = scale;
        }
        context.lineWidth = Math.max(1, scale * 0.12);
        context.stroke(routePath);
    }

    // A ring inside the cell, leaving its middle in the cell's own colour.
    function markCell(index, colour, scale, inset) {
        const row = Math.floor(index / cols);
        const col = index % cols;
        const size = Math.max(scale, 6);
        const x = col * scale + scale / 2;
        const y = row * scale + scale / 2;
        context.strokeStyle = colour;
        context.lineWidth = Math.max(1, size * 0.12);
        context.beginPath();
        context.arc(x, y, Math.max(2, size * (0.5 - inset / 2)), 0, 2 * Math.PI);
        context.stroke();
    }

    function schedule() {
        if (!scheduled) {
            scheduled = true;
            requestAnimationFrame(draw);
        }
    }

    return {
        // A maze of rows by cols with these codes; the walk's marks cleared.
        setMaze(newRows, newCols, newCodes) {
            rows = newRows;
            cols = newCols;
            codes = newCodes;
            picture.width = Math.max(1, cols);
            picture.height = Math.max(1, rows);
            pixels = rows * cols > 0 ? pictureContext.createImageData(cols, rows) : null;
            this.clearWalk();
        },
        clearWalk() {
            entered = new Uint8Array(rows * cols);
            onPath = new Uint32Array(rows * cols);
            path = [];
            navigator = -1;
            loopCell = -1;
            if (pixels !== null) repaintAll();
            schedule();
        },
        // A step of the walk as the program reported it: the cell entered and
        // the length of the path from the entry to it, itself included.
        step(row, col, depth) {
            if (row < 0 || row >= rows || col < 0 || col >= cols) return;
            while (path.length >= depth && path.length > 0) {
                const left = path.pop();
                onPath[left]--;
                paintCell(left);
            }
            const index = row * cols + col;
            path.push(index);
                        onPath[index]++;
            entered[index] = 1;
            paintCell(index);
            navigator = index;
            schedule();
        },
        // The cell the step refused when the loop rule switched on.
        markLoopRule(row, col) {
            if (row >= 0 && row < rows && col >= 0 && col < cols) loopCell = row * cols + col;
            schedule();
        },
        // The walk is over; without a finish it backed out of every cell.
        endWalk(reachedFinish) {
            if (!reachedFinish) {
                while (path.length > 0) {
                    const left = path.pop();
                    onPath[left]--;
                    paintCell(left);
                }
            }
            schedule();
        },
        setCode(row, col, code) {
            const index = row * cols + col;
            codes[index] = code;
            paintCell(index);
            schedule();
        },
        setEntryShown(shown) {
            showEntry = shown;
            schedule();
        },
        // The cell under a point of the canvas (client coordinates), or null.
        cellAt(clientX, clientY) {
            const box = canvas.getBoundingClientRect();
            const row = Math.floor(((clientY - box.top) / box.height) * rows);
            const col = Math.floor(((clientX - box.left) / box.width) * cols);
            return row >= 0 && row < rows && col >= 0 && col < cols ? { row, col } : null;
        },
        // The editor's keyboard cursor, drawn as the navigator's ring.
        showCursor(row, col) {
            navigator = row * cols + col;
            schedule();
        },
        // The student's guess ({ row, col }), or null.
        setGuess(cell) {
            guess = cell !== null && cell.row < rows && cell.col < cols ? cell.row * cols + cell.col : -1;
            schedule();
        },
        // The shortest route's cells (row * cols + column), or null for none.
        setRoute(cells) {
            route = cells;
            routeScale = 0;
            schedule();
        },
        redraw: schedule,
        size: () => ({ rows, cols }),
        codes: () => codes,
    };
}
