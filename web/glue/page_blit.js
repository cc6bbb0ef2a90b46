// page_blit.js - Emscripten library: what page_blit.cpp needs to know of
// the SDL port's surfaces, which live in its SDL.surfaces table:
//   pageBlitSurfaceState(surface)      bits of what a blit of it may rely on
//   pageBlitReadPixels(surface, dest)  the surface's canvas, RGBA, into wasm memory
//   pageBlitPutPixels(surface, src)    wasm memory, RGBA, onto the surface's canvas
//   pageBlitMarkKeyed(surface, on)     the surface has a colour key (the port keeps none)
//   pageBlitFlushSoon()                pageBlitFlush at the next animation frame, once
//
// An instance the page has given up (Module.pageGivenUp) puts nothing on
// the canvas any more: the canvas is the next run's.
mergeInto(LibraryManager.library, {
    // 1: a surface the port knows, with a 2D canvas; 2: the screen;
    // 4: 32-bit RGBA without a palette; 8: no per-surface alpha;
    // 16: a clip rectangle; 32: a colour key.
    pageBlitSurfaceState__deps: ['$SDL'],
    pageBlitSurfaceState: function (surface) {
        var data = SDL.surfaces[surface];
        if (!data || !data.ctx || !data.canvas || typeof data.ctx.getImageData !== 'function') return 0;
        var state = 1;
        if (surface === SDL.screen) state |= 2;
        if (!data.isFlagSet(0x00200000 /* SDL_HWPALETTE */) && !data.colors) state |= 4;
        if (data.alpha === 255) state |= 8;
        if (data.clipRect) state |= 16;
        if (data.pageKeyed) state |= 32;
        return state;
    },

    pageBlitReadPixels__deps: ['$SDL'],
    pageBlitReadPixels: function (surface, dest) {
        var data = SDL.surfaces[surface];
        if (!data || !data.ctx) return 0;
        var image = data.ctx.getImageData(0, 0, data.width, data.height);
        HEAPU8.set(image.data, dest);
        return 1;
    },

    pageBlitPutPixels__deps: ['$SDL'],
    pageBlitPutPixels: function (surface, src) {
        var data = SDL.surfaces[surface];
        if (!data || !data.ctx || Module['pageGivenUp']) return;
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, src, data.width * data.height * 4);
        data.ctx.putImageData(new ImageData(bytes, data.width, data.height), 0, 0);
    },

    $pageBlitFrame: { queued: false },
    pageBlitFlushSoon__deps: ['$pageBlitFrame'],
    pageBlitFlushSoon: function () {
        if (pageBlitFrame.queued || typeof requestAnimationFrame !== 'function') return;
        pageBlitFrame.queued = true;
        requestAnimationFrame(function () {
            pageBlitFrame.queued = false;
            if (!ABORT && !Module['pageGivenUp']) Module['_pageBlitFlush']();
        });
    },

    pageBlitMarkKeyed__deps: ['$SDL'],
    pageBlitMarkKeyed: function (surface, on) {
        var data = SDL.surfaces[surface];
        if (data) data.pageKeyed = on !== 0;
    },
});
