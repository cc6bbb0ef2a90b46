// overview.js - the whole-maze view's camera controls: zoom by the wheel, a
// two-finger pinch, the + and - buttons (#zoom-in, #zoom-out) and the + and
// - keys while the view has focus; pan by a drag and by the arrow keys;
// "Follow the navigator" (#follow, a toggle button with aria-pressed). The
// view draws; this turns the user's acts into its camera moves.
//
// Usage:
//     const controls = createOverviewControls(view, { editing: () => bool, twoFingers() });
//     controls.update();   // after the maze changes (the view tells it itself)
//
// Limits: while the editor is open a one-finger or mouse drag paints (the
// editor's), and a second finger turns the touch into a pinch or a pan
// (hooks.twoFingers lets the editor take its stroke back); the view takes
// touch gestures only while editing or zoomed in, so that elsewhere a swipe
// over it scrolls the page.

import { byId } from './util.js';

const KEY_PAN = 0.25; // of the view, an arrow key press

export function createOverviewControls(view, hooks) {
    const canvas = byId('overview');
    const zoomIn = byId('zoom-in');
    const zoomOut = byId('zoom-out');
    const follow = byId('follow');
    const note = byId('zoom-note');
    const pointers = new Map();   // pointerId -> { x, y }, the view's own (not the editor's)
    let pinch = null;             // { distance, x, y } at the last zoom stop
    let dragging = null;          // { x, y } of the last move

    // Canvas pixels of a client point.
    function canvasPoint(clientX, clientY) {
        const box = canvas.getBoundingClientRect();
        return {
            x: ((clientX - box.left) / Math.max(1, box.width)) * canvas.width,
            y: ((clientY - box.top) / Math.max(1, box.height)) * canvas.height,
        };
    }

    function scale() {
        const box = canvas.getBoundingClientRect();
        return canvas.width / Math.max(1, box.width);
    }

    function update() {
        const camera = view.camera();
        const ready = camera.rows > 0;
        zoomIn.disabled = !ready || !camera.canZoomIn;
        zoomOut.disabled = !ready || !camera.canZoomOut;
        follow.disabled = !ready || camera.whole;
        follow.setAttribute('aria-pressed', camera.follow && !camera.whole ? 'true' : 'false');
        // Gestures are the view's only where they mean something to it.
        canvas.classList.toggle('gestures', hooks.editing() || !camera.whole);
        if (!ready) {
            note.textContent = '';
        } else if (camera.whole) {
            note.textContent = 'The whole maze, ' + describeSize(camera.cell) + '.';
        } else {
            const lastRow = Math.min(camera.rows, Math.floor(camera.originRow + camera.shownRows)) - 1;
            const lastCol = Math.min(camera.cols, Math.floor(camera.originCol + camera.shownCols)) - 1;
            note.textContent = 'Rows ' + camera.originRow + ' to ' + lastRow + ' and columns ' + camera.originCol + ' to ' +
                lastCol + ' of ' + camera.rows + ' by ' + camera.cols + ', ' + describeSize(camera.cell) + '.';
        }
    }

    function describeSize(cell) {
        return cell >= 1 ? cell + ' px a cell' : Math.round(1 / cell) + ' by ' + Math.round(1 / cell) + ' cells a pixel';
    }

    view.onCameraChange(update);
    zoomIn.addEventListener('click', () => view.zoom(1));
    zoomOut.addEventListener('click', () => view.zoom(-1));
    follow.addEventListener('click', () => view.setFollow(follow.getAttribute('aria-pressed') !== 'true'));

    canvas.addEventListener('wheel', (event) => {
        if (view.camera().rows === 0 || event.deltaY === 0) return;
        const point = canvasPoint(event.clientX, event.clientY);
        if (view.zoom(event.deltaY < 0 ? 1 : -1, point.x, point.y)) event.preventDefault();
    }, { passive: false });

    canvas.addEventListener('keydown', (event) => {
        if (event.ctrlKey || event.metaKey || event.altKey) return;
        let handled = true;
        if (event.key === '+' || event.key === '=') view.zoom(1);
        else if (event.key === '-' || event.key === '_') view.zoom(-1);
        else if (hooks.editing()) handled = false; // the arrows move the editor's cursor
        else {
            const camera = view.camera();
            const dx = camera.shownCols * camera.cell * KEY_PAN;
            const dy = camera.shownRows * camera.cell * KEY_PAN;
            const moves = { ArrowUp: [0, -dy], ArrowDown: [0, dy], ArrowLeft: [-dx, 0], ArrowRight: [dx, 0] };
            if (moves[event.key] !== undefined && !camera.whole) view.panBy(moves[event.key][0], moves[event.key][1]);
            else handled = false;
        }
        if (handled) {
            event.preventDefault();
            event.stopPropagation();
        }
    });

    // ---- Drag and pinch ---------------------------------------------------

    canvas.addEventListener('pointerdown', (event) => {
        const touch = event.pointerType === 'touch';
        if (hooks.editing() && !touch) return; // the editor paints
        if (!hooks.editing() && view.camera().whole && !touch) return;
        pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
        if (hooks.editing() && pointers.size === 2) hooks.twoFingers();
        try {
            canvas.setPointerCapture(event.pointerId);
        } catch (error) {
            // A pointer already gone: nothing to capture.
        }
        if (pointers.size === 2) {
            const [a, b] = [...pointers.values()];
            pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y), x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
            dragging = null;
        } else if (pointers.size === 1) {
            dragging = { x: event.clientX, y: event.clientY };
        }
    });

    canvas.addEventListener('pointermove', (event) => {
        if (!pointers.has(event.pointerId)) return;
        pointers.set(event.pointerId, { x: event.clientX, y: event.clientY });
        if (pinch !== null && pointers.size >= 2) {
            const [a, b] = [...pointers.values()];
            const distance = Math.hypot(a.x - b.x, a.y - b.y);
            const middle = { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
            const ratio = distance / Math.max(1, pinch.distance);
            const point = canvasPoint(middle.x, middle.y);
            if (ratio > 1.4 || ratio < 1 / 1.4) {
                view.zoom(ratio > 1 ? 1 : -1, point.x, point.y);
                pinch.distance = distance;
            }
            // Two fingers moving together pan.
            view.panBy((pinch.x - middle.x) * scale(), (pinch.y - middle.y) * scale());
            pinch.x = middle.x;
            pinch.y = middle.y;
        } else if (dragging !== null && !hooks.editing()) {
            view.panBy((dragging.x - event.clientX) * scale(), (dragging.y - event.clientY) * scale());
            dragging = { x: event.clientX, y: event.clientY };
        }
    });

    const lift = (event) => {
        pointers.delete(event.pointerId);
        if (pointers.size < 2) pinch = null;
        if (pointers.size === 0) dragging = null;
    };
    canvas.addEventListener('pointerup', lift);
    canvas.addEventListener('pointercancel', lift);

    update();
    return { update };
}
