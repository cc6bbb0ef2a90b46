// compare-view.js - breadth-first search beside the walk (#compare-view):
// the maze's cells, the cells the search has visited and its frontier, each
// in its own colour, and the route it finds once it has found it. Drawing
// only: the controller says how many steps the search has taken.
//
// Usage:
//     const compare = createCompareView(byId('compare-view'));
//     compare.setMaze(rows, cols, codes);
//     compare.show(route, searchAt(route, k));   // route: program.js's findShortestRoute
//
// One pixel a cell in an offscreen picture, scaled without smoothing; going
// forward paints only the cells that changed, going back paints afresh.

import { colourOfCode } from './view.js';

export const SEARCH_COLOURS = {
    visited: [120, 190, 230],
    frontier: [20, 70, 150],
    route: [142, 36, 170],
};

export function createCompareView(canvas) {
    const context = canvas.getContext('2d');
    const picture = document.createElement('canvas');
    const pictureContext = picture.getContext('2d');
    let rows = 0;
    let cols = 0;
    let codes = new Int8Array(0);
    let pixels = null;
    let painted = { visited: 0, frontierEnd: 0, done: false };

    function paint(cell, colour) {
        const at = cell * 4;
        pixels.data[at] = colour[0];
        pixels.data[at + 1] = colour[1];
        pixels.data[at + 2] = colour[2];
        pixels.data[at + 3] = 255;
    }

    function paintAfresh() {
        for (let i = 0; i < rows * cols; ++i) paint(i, colourOfCode(codes[i]));
        painted = { visited: 0, frontierEnd: 0, done: false };
    }

    function draw() {
        if (pixels === null) return;
        const room = Math.max(120, Math.min(canvas.parentElement.clientWidth || 480, 480));
        const longest = Math.max(rows, cols, 1);
        const scale = longest > room ? room / longest : Math.max(1, Math.floor(room / longest));
        canvas.width = Math.max(1, Math.round(cols * scale));
        canvas.height = Math.max(1, Math.round(rows * scale));
        canvas.dataset.rows = String(rows);
        canvas.dataset.cols = String(cols);
        canvas.dataset.cell = String(scale);
        pictureContext.putImageData(pixels, 0, 0);
        context.imageSmoothingEnabled = false;
        context.drawImage(picture, 0, 0, cols * scale, rows * scale);
    }

    return {
        // The maze; its picture is made at the first show (none while hidden).
        setMaze(newRows, newCols, newCodes) {
            rows = newRows;
            cols = newCols;
            codes = newCodes;
            pixels = null;
        },
        // The search after its steps: `state` is route.js's searchAt.
        show(route, state) {
            if (route === null || rows * cols === 0) return;
            if (pixels === null) {
                picture.width = Math.max(1, cols);
                picture.height = Math.max(1, rows);
                pixels = pictureContext.createImageData(cols, rows);
                paintAfresh();
            }
            if (state.visited < painted.visited || state.frontierEnd < painted.frontierEnd || (painted.done && !state.done)) {
                paintAfresh();
            }
            for (let k = painted.frontierEnd; k < state.frontierEnd; ++k) paint(route.reached[k], SEARCH_COLOURS.frontier);
            for (let k = painted.visited; k < state.visited; ++k) paint(route.reached[k], SEARCH_COLOURS.visited);
            if (state.done && !painted.done) for (const cell of route.cells) paint(cell, SEARCH_COLOURS.route);
            painted = state;
            draw();
        },
    };
}
