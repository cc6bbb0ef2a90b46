// view.js - the whole-maze view (#overview): the maze's cells, the part the
// program's 600 by 600 picture shows outlined, and the walk as the program
// reports it: the cells on the current path from the entry to the
// navigator, the dead ends it backed out of, the cell where the loop rule
// switched on, and the navigator. Drawing only: the controller feeds it, the
// editor paints through it, overview.js turns wheel, drag, pinch and keys
// into its camera moves.
//
// Usage:
//     const view = createOverview(byId('overview'), byId('inset'));
//     view.setMaze(rows, cols, codes, inSlices);   // codes: Int8Array, row first, -1 unset
//     view.step(row, col, depth); view.markLoopRule(row, col); view.endWalk(false); view.clearWalk();
//     view.zoom(+1); view.panBy(dx, dy); view.setFollow(true);
//
// The camera shows the maze at one of a few cell sizes, each a whole number
// of pixels a cell (1 to 48), or, zoomed out further, a whole number of
// cells a pixel, each pixel the average colour of its block of cells: never
// a fractional scale, so never a moire. A maze that fits at 6 px a cell or
// more is shown whole; a larger one opens at 8 px a cell following the
// navigator, with a small inset of the whole maze showing where the view
// is. The navigator's ring is at least 6 px across whatever the zoom.
//
// Each cell is one pixel of an image in memory (no canvas: a canvas 16
// million pixels wide, a 1-row corridor's, draws nothing); once an animation
// frame the part in view is put on a small canvas and scaled from there.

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
// Pixels a cell that the camera stops at, zoomed in; below 1, it shows 1/k.
export const ZOOM_SIZES = [1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48];
export const DEFAULT_CELL = 8;     // a maze that does not fit at MIN_CLEAR opens at this size
export const MIN_CLEAR = 6;        // the smallest cell a navigator can be seen on by default
const ROOM = 480;                  // the view's largest side, in CSS pixels
const PAINT_SLICE = 4 * 1024 * 1024; // cells painted from the grid between two turns of the browser's
const INSET = 96;

export function colourOfCode(code) {
    switch (code) {
    case 0: return CELL_COLOURS.start;
    case 1: return CELL_COLOURS.wall;
    case 2: return CELL_COLOURS.floor;
    case 3: return CELL_COLOURS.finish;
    default: return CELL_COLOURS.unset;
    }
}

// The camera's sizes for a maze of `cells` on its longer side in `room`
// pixels: whole pixels a cell down to the size that fits, or 1/k (k whole)
// when even 1 px a cell does not fit. Returned as { fit, sizes }, sizes
// ascending, each a pixel count a cell (1/k for the reduced ones).
export function zoomSizes(cells, room) {
    const longest = Math.max(1, cells);
    const fitWhole = Math.floor(room / longest);
    const fit = fitWhole >= 1 ? fitWhole : 1 / Math.ceil(longest / room);
    const sizes = [];
    if (fit < 1) {
        for (let k = Math.round(1 / fit); k > 1; k = Math.max(1, Math.floor(k / 2))) {
            sizes.push(1 / k);
            if (k === 2) break;
        }
        if (sizes.length === 0 || sizes[sizes.length - 1] !== 1 / 2) sizes.push(1 / 2);
        sizes.push(...ZOOM_SIZES);
    } else {
        sizes.push(fit, ...ZOOM_SIZES.filter((size) => size > fit));
    }
    return { fit, sizes: [...new Set(sizes)].sort((a, b) => a - b) };
}

export function createOverview(canvas, inset = null) {
    const context = canvas.getContext('2d');
    // The part of the maze in view, one pixel a cell (or a block), before scaling.
    const shown = document.createElement('canvas');
    const shownContext = shown.getContext('2d');
    // Zoomed out below 1 px a cell: each pixel the average of a block of
    // cells, kept up to date cell by cell through running sums.
    let reducedWidth = 0;
    const insetContext = inset !== null ? inset.getContext('2d') : null;
    let rows = 0;
    let cols = 0;
    let codes = new Int8Array(0);
    let pixels = null;
    let entered = new Uint8Array(0);
    let onPath = new Uint32Array(0);
    let enteredCount = 0;     // cells entered, each once
    let paintedUpTo = 0;      // cells of the picture painted from the grid so far
    let paintRun = 0;         // which repaint the slices under way belong to
    let path = [];
    let navigator = -1;
    let loopCell = -1;
    let showEntry = false;
    let scheduled = false;
    let guess = -1;           // the student's guess of the last cell, or -1
    let route = null;         // the shortest route's cells, ascending, or null
    let routeCellsLookedAt = 0; // route cells drawing has looked at, all told
    // The camera: pixels a cell, and the cell at the view's top left corner.
    let cell = 1;
    let originRow = 0;
    let originCol = 0;
    let follow = false;
    let zoom = { fit: 1, sizes: [1] };
    let block = 1;                  // cells a reduced pixel (1: no reduced picture)
    let blockSums = null;
    let blockCounts = null;
    let reducedPixels = null;
    let lastInset = 0;
    let cameraListener = () => {};
    const panRest = { row: 0, col: 0 };  // a drag's part of a cell not yet moved

    function room() {
        return Math.max(120, Math.min(canvas.parentElement?.parentElement?.clientWidth || ROOM, ROOM));
    }

    function colourAt(index) {
        if (onPath[index] > 0) return CELL_COLOURS.path;
        if (entered[index]) return CELL_COLOURS.deadEnd;
        return colourOfCode(codes[index]);
    }

    function paintCell(index) {
        if (index >= paintedUpTo) return;
        const colour = colourAt(index);
        const at = index * 4;
        const data = pixels.data;
        if (blockSums !== null) {
            const row = Math.floor(index / cols);
            const col = index - row * cols;
            const b = Math.floor(row / block) * reducedWidth + Math.floor(col / block);
            for (let k = 0; k < 3; ++k) blockSums[b * 3 + k] += colour[k] - data[at + k];
            writeBlock(b);
        }
        data[at] = colour[0];
        data[at + 1] = colour[1];
        data[at + 2] = colour[2];
        data[at + 3] = 255;
    }

    function writeBlock(b) {
        const count = blockCounts[b];
        const at = b * 4;
        reducedPixels.data[at] = Math.round(blockSums[b * 3] / count);
        reducedPixels.data[at + 1] = Math.round(blockSums[b * 3 + 1] / count);
        reducedPixels.data[at + 2] = Math.round(blockSums[b * 3 + 2] / count);
        reducedPixels.data[at + 3] = 255;
    }

    // Every cell from the grid, a word a pixel, from a table of the 256 byte
    // values a code can have (a cell by cell paint of a 4096 by 4096 maze
    // would hold the page for most of a second), in slices of PAINT_SLICE
    // cells with the browser's turn between them; the view shows the
    // picture once it is whole. Cells the walk entered meanwhile are
    // painted as the walk left them.
    function repaintAll(inSlices) {
        paintRun++;
        paintedUpTo = 0;
        blockSums = null;
        if (inSlices) paintSlice(paintRun, true);
        else while (pixels !== null && !pictureWhole()) paintSlice(paintRun, false);
    }

    function paintSlice(run, more) {
        if (run !== paintRun || pixels === null) return;
        const count = rows * cols;
        const from = paintedUpTo;
        const to = Math.min(count, from + PAINT_SLICE);
        const words = new Uint32Array(pixels.data.buffer, pixels.data.byteOffset, count);
        const word = (colour) => new Uint32Array(Uint8ClampedArray.from([colour[0], colour[1], colour[2], 255]).buffer)[0];
        const byByte = new Uint32Array(256).fill(word(colourOfCode(-1)));
        for (let code = 0; code <= 3; ++code) byByte[code] = word(colourOfCode(code));
        const bytes = new Uint8Array(codes.buffer, codes.byteOffset, count);
        for (let i = from; i < to; ++i) words[i] = byByte[bytes[i]];
        if (enteredCount > 0) {
            const pathWord = word(CELL_COLOURS.path);
            const deadEnd = word(CELL_COLOURS.deadEnd);
            for (let i = from; i < to; ++i) if (entered[i]) words[i] = onPath[i] > 0 ? pathWord : deadEnd;
        }
        paintedUpTo = to;
        if (to < count) {
            if (more) setTimeout(() => paintSlice(run, true), 0);
            return;
        }
        if (block > 1) buildReduced();
        schedule();
    }

    function pictureWhole() {
        return paintedUpTo >= rows * cols;
    }

    // The block averages from the picture, for `block` cells a pixel.
    function buildReduced() {
        if (block <= 1 || pixels === null) {
            blockSums = null;
            reducedPixels = null;
            return;
        }
        const width = Math.ceil(cols / block);
        const height = Math.ceil(rows / block);
        reducedWidth = width;
        blockSums = new Float64Array(width * height * 3);
        blockCounts = new Uint32Array(width * height);
        reducedPixels = new ImageData(width, height);
        const data = pixels.data;
        for (let r = 0; r < rows; ++r) {
            const rowBase = Math.floor(r / block) * width;
            for (let c = 0; c < cols; ++c) {
                const b = rowBase + Math.floor(c / block);
                const at = (r * cols + c) * 4;
                blockSums[b * 3] += data[at];
                blockSums[b * 3 + 1] += data[at + 1];
                blockSums[b * 3 + 2] += data[at + 2];
                blockCounts[b]++;
            }
        }
        for (let b = 0; b < width * height; ++b) writeBlock(b);
    }

    // ---- The camera -------------------------------------------------------

    // The view's size in cells at the current zoom.
    function viewCells() {
        return { rows: canvas.height / cell, cols: canvas.width / cell };
    }

    function fitsWhole() {
        return cols * cell <= canvas.width + 0.001 && rows * cell <= canvas.height + 0.001;
    }

    // The canvas's own size: whole cells (or blocks), as large as fits its box.
    function sizeCanvas() {
        const side = room();
        const unit = cell >= 1 ? cell : 1;
        const span = (count) => Math.max(1, Math.min(Math.floor(side / unit) * unit,
            cell >= 1 ? count * cell : Math.ceil(count / block)));
        const width = span(cols);
        const height = span(rows);
        if (canvas.width !== width) canvas.width = width;
        if (canvas.height !== height) canvas.height = height;
    }

    // Keeps the view inside the maze, its corner on whole cells (blocks when reduced).
    function clampOrigin() {
        const shown = viewCells();
        const step = cell >= 1 ? 1 : block;
        originRow = Math.max(0, Math.min(originRow, rows - shown.rows));
        originCol = Math.max(0, Math.min(originCol, cols - shown.cols));
        originRow = Math.max(0, Math.floor(originRow / step) * step);
        originCol = Math.max(0, Math.floor(originCol / step) * step);
    }

    function setCell(size, anchorRow, anchorCol, anchorX, anchorY) {
        cell = size;
        const newBlock = size >= 1 ? 1 : Math.round(1 / size);
        if (newBlock !== block) {
            block = newBlock;
            buildReduced();
        }
        sizeCanvas();
        // The anchor cell stays under the anchor point.
        originRow = anchorRow - anchorY / cell;
        originCol = anchorCol - anchorX / cell;
        clampOrigin();
        cameraChanged();
    }

    function centreOn(row, col) {
        const shown = viewCells();
        originRow = row + 0.5 - shown.rows / 2;
        originCol = col + 0.5 - shown.cols / 2;
        clampOrigin();
    }

    // Follows the navigator: recentres when it nears the view's edge.
    function keepInView(index, margin) {
        if (index < 0 || fitsWhole()) return false;
        const row = Math.floor(index / cols);
        const col = index % cols;
        const shown = viewCells();
        const edgeRows = Math.min(margin, shown.rows / 4);
        const edgeCols = Math.min(margin, shown.cols / 4);
        if (row < originRow + edgeRows || row + 1 > originRow + shown.rows - edgeRows ||
            col < originCol + edgeCols || col + 1 > originCol + shown.cols - edgeCols) {
            const before = [originRow, originCol];
            centreOn(row, col);
            return before[0] !== originRow || before[1] !== originCol;
        }
        return false;
    }

    function cameraChanged() {
        if (rows === 0 || cols === 0) {
            // No maze (a run's grid still to come): no camera either.
            for (const key of ['cell', 'originRow', 'originCol', 'follow']) delete canvas.dataset[key];
            cameraListener();
            schedule();
            return;
        }
        canvas.dataset.cell = String(cell);
        canvas.dataset.originRow = String(originRow);
        canvas.dataset.originCol = String(originCol);
        canvas.dataset.follow = follow ? 'true' : 'false';
        if (inset !== null) inset.hidden = rows === 0 || fitsWhole();
        cameraListener();
        schedule();
    }

    // ---- Drawing ----------------------------------------------------------

    // The image's part from (left, top), width by height, on the small canvas at its corner.
    function putShown(image, left, top, width, height) {
        if (shown.width !== width || shown.height !== height) {
            shown.width = width;
            shown.height = height;
        }
        shownContext.putImageData(image, -left, -top, left, top, width, height);
    }

    function draw() {
        scheduled = false;
        if (rows === 0 || cols === 0 || pixels === null) {
            canvas.width = 1;
            canvas.height = 1;
            if (inset !== null) inset.hidden = true;
            return;
        }
        if (follow && keepInView(navigator, 3)) cameraChanged();
        context.imageSmoothingEnabled = false;
        context.fillStyle = '#22252e';
        context.fillRect(0, 0, canvas.width, canvas.height);
        // Whether the canvas shows the maze yet (for the page's tests and scripts).
        canvas.dataset.painted = String(pictureWhole());
        if (!pictureWhole()) return;
        if (cell >= 1) {
            const inView = viewCells();
            const width = Math.min(cols - originCol, Math.ceil(inView.cols));
            const height = Math.min(rows - originRow, Math.ceil(inView.rows));
            putShown(pixels, originCol, originRow, width, height);
            context.drawImage(shown, 0, 0, width, height, 0, 0, width * cell, height * cell);
        } else {
            const left = originCol / block;
            const top = originRow / block;
            const width = Math.min(reducedWidth - left, canvas.width);
            const height = Math.min(reducedPixels.height - top, canvas.height);
            putShown(reducedPixels, left, top, width, height);
            context.drawImage(shown, 0, 0);
        }
        const line = Math.max(1, Math.min(3, cell / 5));
        if (rows > PROGRAM_CELLS || cols > PROGRAM_CELLS) {
            // The part the program's own picture shows.
            context.lineWidth = line;
            context.strokeStyle = '#d0108a';
            context.setLineDash([Math.max(2, cell), Math.max(2, cell / 2)]);
            context.strokeRect(line / 2 - originCol * cell, line / 2 - originRow * cell,
                Math.min(cols, PROGRAM_CELLS) * cell - line, Math.min(rows, PROGRAM_CELLS) * cell - line);
            context.setLineDash([]);
        }
        if (route !== null) drawRoute();
        if (loopCell >= 0) markCell(loopCell, '#d0108a', 0.5);
        if (showEntry && ENTRY.row < rows && ENTRY.col < cols) markCell(ENTRY.row * cols + ENTRY.col, '#000', 0.3);
        if (navigator >= 0) markNavigator(navigator);
        if (guess >= 0) markGuess(guess);
        drawInset();
    }

    // The shortest route: a square ring inside each of its cells in view, in
    // its own colour, leaving the middle in the walk's colour; cells too
    // small for a ring are filled.
    function drawRoute() {
        const shown = viewCells();
        const size = Math.max(cell, 1);
        const inset = cell * ROUTE_INSET;
        const width = Math.max(1, cell * 0.12);
        context.strokeStyle = ROUTE_COLOUR;
        context.fillStyle = ROUTE_COLOUR;
        context.lineWidth = width;
        context.beginPath();
        // The cells are in ascending order: only those of the rows and
        // columns in view are looked at, however long the route.
        const firstCol = Math.max(0, Math.floor(originCol));
        const lastCol = Math.min(cols - 1, Math.floor(originCol + shown.cols));
        const lastRow = Math.min(rows - 1, Math.floor(originRow + shown.rows));
        for (let row = Math.max(0, Math.floor(originRow)); row <= lastRow && firstCol <= lastCol; ++row) {
            const end = row * cols + lastCol;
            for (let k = firstAtLeast(route, row * cols + firstCol); k < route.length && route[k] <= end; ++k) {
                routeCellsLookedAt++;
                const col = route[k] - row * cols;
                const x = (col - originCol) * cell;
                const y = (row - originRow) * cell;
                if (cell < 5) context.fillRect(x, y, size, size);
                else context.rect(x + inset + width / 2, y + inset + width / 2, cell - 2 * inset - width, cell - 2 * inset - width);
            }
        }
        if (cell >= 5) context.stroke();
    }

    // The first position in the ascending `list` whose value is at least `value`.
    function firstAtLeast(list, value) {
        let low = 0;
        let high = list.length;
        while (low < high) {
            const middle = (low + high) >>> 1;
            if (list[middle] < value) low = middle + 1;
            else high = middle;
        }
        return low;
    }

    // The guess: a cross over the cell.
    function markGuess(index) {
        const { x, y } = cellCentre(index);
        const half = Math.max(cell, 8) * 0.3;
        context.strokeStyle = '#c2185b';
        context.lineWidth = Math.max(1.5, Math.max(cell, 8) * 0.15);
        context.beginPath();
        context.moveTo(x - half, y - half);
        context.lineTo(x + half, y + half);
        context.moveTo(x + half, y - half);
        context.lineTo(x - half, y + half);
        context.stroke();
    }

    function cellCentre(index) {
        const row = Math.floor(index / cols);
        const col = index % cols;
        return { x: (col + 0.5 - originCol) * cell, y: (row + 0.5 - originRow) * cell };
    }

    // A ring inside the cell, leaving its middle in the cell's own colour.
    function markCell(index, colour, inset) {
        const size = Math.max(cell, 6);
        const { x, y } = cellCentre(index);
        context.strokeStyle = colour;
        context.lineWidth = Math.max(1, size * 0.12);
        context.beginPath();
        context.arc(x, y, Math.max(2, size * (0.5 - inset / 2)), 0, 2 * Math.PI);
        context.stroke();
    }

    // The navigator: a dark ring on a light one, inside its cell on cells of
    // 14 px or more, else 16 px across round it, so that it is seen at every zoom.
    function markNavigator(index) {
        const { x, y } = cellCentre(index);
        const radius = cell >= 14 ? cell * 0.32 : 7;
        for (const [colour, width] of [['#fff', cell >= 14 ? Math.max(3, cell * 0.16) : 4], ['#000', cell >= 14 ? Math.max(2, cell * 0.08) : 2]]) {
            context.strokeStyle = colour;
            context.lineWidth = width;
            context.beginPath();
            context.arc(x, y, radius, 0, 2 * Math.PI);
            context.stroke();
        }
    }

    // The whole maze in a corner, the view's part outlined; redrawn at most
    // twice a second (the walk's marks come and go faster than that).
    function drawInset() {
        if (inset === null) return;
        const whole = fitsWhole();
        inset.hidden = whole;
        if (whole) return;
        const now = performance.now();
        const every = 500;
        if (now - lastInset < every && inset.width > 1) {
            schedule();
            return;
        }
        lastInset = now;
        const scale = Math.min(INSET / cols, INSET / rows);
        inset.width = Math.max(1, Math.round(cols * scale));
        inset.height = Math.max(1, Math.round(rows * scale));
        insetContext.putImageData(insetImage(inset.width, inset.height), 0, 0);
        const inView = viewCells();
        insetContext.strokeStyle = '#d0108a';
        insetContext.lineWidth = 2;
        insetContext.strokeRect(originCol * scale, originRow * scale, Math.max(2, inView.cols * scale),
            Math.max(2, inView.rows * scale));
        if (navigator >= 0) {
            insetContext.fillStyle = '#000';
            insetContext.fillRect((navigator % cols) * scale - 2, Math.floor(navigator / cols) * scale - 2, 4, 4);
        }
    }

    // The whole maze at width by height, each pixel the mean of up to 4 by 4
    // cells spread over its block (a locator, not a picture: cheap at any size).
    function insetImage(width, height) {
        const image = new ImageData(width, height);
        const data = pixels.data;
        const SAMPLES = 4;
        for (let y = 0; y < height; ++y) {
            for (let x = 0; x < width; ++x) {
                const sum = [0, 0, 0];
                let count = 0;
                for (let i = 0; i < SAMPLES; ++i) {
                    const row = Math.min(rows - 1, Math.floor(((y + (i + 0.5) / SAMPLES) * rows) / height));
                    for (let j = 0; j < SAMPLES; ++j) {
                        const col = Math.min(cols - 1, Math.floor(((x + (j + 0.5) / SAMPLES) * cols) / width));
                        const at = (row * cols + col) * 4;
                        sum[0] += data[at];
                        sum[1] += data[at + 1];
                        sum[2] += data[at + 2];
                        count++;
                    }
                }
                const to = (y * width + x) * 4;
                image.data[to] = sum[0] / count;
                image.data[to + 1] = sum[1] / count;
                image.data[to + 2] = sum[2] / count;
                image.data[to + 3] = 255;
            }
        }
        return image;
    }

    function schedule() {
        if (!scheduled) {
            scheduled = true;
            requestAnimationFrame(draw);
        }
    }

    return {
        // A maze of rows by cols with these codes; the walk's marks cleared,
        // the camera at its default for the size. With `inSlices` the
        // picture is painted a slice a task (a maze read while its walk
        // goes on), and shown once whole; else at once (the editor's).
        setMaze(newRows, newCols, newCodes, inSlices = false) {
            rows = newRows;
            cols = newCols;
            codes = newCodes;
            pixels = rows * cols > 0 ? new ImageData(cols, rows) : null;
            canvas.dataset.rows = String(rows);
            canvas.dataset.cols = String(cols);
            zoom = zoomSizes(Math.max(rows, cols), room());
            block = 1;
            blockSums = null;
            const size = zoom.fit >= MIN_CLEAR ? zoom.fit : DEFAULT_CELL;
            follow = zoom.fit < MIN_CLEAR;
            originRow = 0;
            originCol = 0;
            cell = size;
            sizeCanvas();
            clampOrigin();
            this.clearWalk(inSlices);
            cameraChanged();
        },
        clearWalk(inSlices = false) {
            entered = new Uint8Array(rows * cols);
            enteredCount = 0;
            onPath = new Uint32Array(rows * cols);
            path = [];
            navigator = -1;
            loopCell = -1;
            if (pixels !== null) repaintAll(inSlices);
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
            if (entered[index] === 0) enteredCount++;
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
            if (box.width === 0 || box.height === 0) return null;
            const x = ((clientX - box.left) / box.width) * canvas.width;
            const y = ((clientY - box.top) / box.height) * canvas.height;
            const row = Math.floor(originRow + y / cell);
            const col = Math.floor(originCol + x / cell);
            return row >= 0 && row < rows && col >= 0 && col < cols ? { row, col } : null;
        },
        // The editor's keyboard cursor, drawn as the navigator's ring and kept in view.
        showCursor(row, col) {
            navigator = row * cols + col;
            if (keepInView(navigator, 2)) cameraChanged();
            schedule();
        },
        // ---- Camera moves, for overview.js ----
        // One zoom stop in (+1) or out (-1), keeping the cell under the point
        // (canvas pixels; the middle by default) where it is.
        zoom(by, x = canvas.width / 2, y = canvas.height / 2) {
            if (rows === 0) return false;
            const at = zoom.sizes.indexOf(cell);
            const next = zoom.sizes[Math.max(0, Math.min(zoom.sizes.length - 1, (at < 0 ? 0 : at) + by))];
            if (next === cell) return false;
            const anchorRow = originRow + y / cell;
            const anchorCol = originCol + x / cell;
            setCell(next, anchorRow, anchorCol, x, y);
            if (follow && navigator >= 0) {
                centreOn(Math.floor(navigator / cols), navigator % cols);
                cameraChanged();
            }
            return true;
        },
        // Moves the view by canvas pixels; a move by hand ends following.
        panBy(dx, dy) {
            const before = [originRow, originCol];
            // Moves of less than a cell add up rather than being lost.
            const step = cell >= 1 ? 1 : block;
            panRest.row += dy / cell;
            panRest.col += dx / cell;
            const byRows = Math.trunc(panRest.row / step) * step;
            const byCols = Math.trunc(panRest.col / step) * step;
            panRest.row -= byRows;
            panRest.col -= byCols;
            originRow += byRows;
            originCol += byCols;
            clampOrigin();
            if (before[0] !== originRow || before[1] !== originCol) {
                follow = false;
                cameraChanged();
            }
        },
        setFollow(on) {
            follow = on;
            if (on && navigator >= 0) centreOn(Math.floor(navigator / cols), navigator % cols);
            cameraChanged();
        },
        camera: () => ({
            cell, originRow, originCol, follow, rows, cols,
            shownRows: Math.min(rows, viewCells().rows), shownCols: Math.min(cols, viewCells().cols),
            whole: fitsWhole(), canZoomIn: zoom.sizes[zoom.sizes.length - 1] > cell, canZoomOut: zoom.sizes[0] < cell,
        }),
        onCameraChange(listener) {
            cameraListener = listener;
        },
        // The student's guess ({ row, col }), or null.
        setGuess(at) {
            guess = at !== null && at.row < rows && at.col < cols ? at.row * cols + at.col : -1;
            schedule();
        },
        // The shortest route's cells (row * cols + column, ascending, as
        // findShortestRoute gives them), or null for none.
        setRoute(cells) {
            route = cells;
            schedule();
        },
        redraw: schedule,
        size: () => ({ rows, cols }),
        codes: () => codes,
        // Route cells drawing has looked at since the view was made.
        routeCellsLookedAt: () => routeCellsLookedAt,
    };
}
