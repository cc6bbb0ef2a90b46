// route.js - the shortest route beside the walk, and breadth-first search
// step by step beside it, from maze-check's route code as the page runs it
// (program.js's findShortestRoute): the sentence with both lengths, the
// walk's cells off the route, and the search's visited cells and frontier
// after any number of its steps. No DOM.
//
// Usage:
//     const counter = createOffRouteCounter(route, rows, cols);
//     counter.add(row, col);                 // every step of the walk
//     routeSentence(route, { steps, ended, reachedFinish }, counter.counts());
//     const s = searchAt(route, k);          // { visited, frontier, done }: k cells taken

function plural(count, one, many) {
    return count + ' ' + (count === 1 ? one : many);
}

// Counts the distinct cells the walk entered, and those not on the route.
export function createOffRouteCounter(route, rows, cols) {
    const onRoute = new Uint8Array(Math.max(0, rows * cols));
    if (route && route.cells) for (const cell of route.cells) onRoute[cell] = 1;
    const seen = new Uint8Array(Math.max(0, rows * cols));
    let entered = 0;
    let off = 0;
    return {
        add(row, col) {
            if (row < 0 || row >= rows || col < 0 || col >= cols) return;
            const cell = row * cols + col;
            if (seen[cell]) return;
            seen[cell] = 1;
            entered++;
            if (!onRoute[cell]) off++;
        },
        counts: () => ({ entered, off }),
    };
}

// "The walk took 201 steps; the shortest route is 158 cells. ..." while the
// walk goes on, at its end, or without a finish to reach.
export function routeSentence(route, walk, counts) {
    if (route === null) return 'Working out the shortest route.';
    if (route.length === -2) return 'Not enough memory to work out the shortest route.';
    const took = walk.ended ? 'the walk took ' + plural(walk.steps, 'step', 'steps')
        : 'the walk has taken ' + plural(walk.steps, 'step', 'steps') + ' so far';
    const off = 'Of the ' + plural(counts.entered, 'cell', 'cells') + ' it ' + (walk.ended ? 'entered' : 'has entered') +
        ', ' + counts.off + (counts.off === 1 ? ' is' : ' are') + ' not on the route.';
    if (route.length < 0) {
        return 'No finish can be reached from the entry, so there is no shortest route; ' + took + '.';
    }
    return took.charAt(0).toUpperCase() + took.slice(1) + '; the shortest route is ' + plural(route.length, 'cell', 'cells') +
        ', from the entry to the finish at row ' + route.endRow + ', column ' + route.endCol + '. ' + off;
}

// The search after `k` of its steps (cells taken from its queue): the cells
// taken (visited) and those waiting in the queue (frontier), as index ranges
// of route.reached; done once it has taken its last.
export function searchAt(route, k) {
    const taken = Math.max(0, Math.min(k, route.queuedAtTake.length));
    const queued = taken < route.queuedAtTake.length ? route.queuedAtTake[taken] : route.reached.length;
    return { visited: taken, frontierEnd: Math.max(taken, queued), done: taken === route.queuedAtTake.length };
}
