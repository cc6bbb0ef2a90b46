// share.js - a maze in a link: the maze file compressed (deflate) into the
// address's fragment, so no server keeps it; and the way back from such a
// link to the maze file's bytes, exactly as they were.
//
// Two forms of the fragment:
//     #grid=<base64url>   a maze file of whole rows of " ", "*", "f" and "s"
//                         (what maze-gen and the editor write): its first
//                         line as it is, then the cells at two bits each
//                         (a 4096 by 4096 maze fits a link this way);
//     #maze=<base64url>   any other file, its bytes as they are.
//
// Usage:
//     shareMaze(text);                          // shows the link in #share-note; true once made
//     const bytes = await sharedMazeBytes(location.hash);  // null when none
//
// Limits: a link longer than SHARE_LIMIT characters is refused with a word
// to send the file instead: Chromium opens no longer address (it shows a
// blank page), and mail programs and chats cut far shorter ones. A link is
// unpacked to at most SHARED_FILE_LIMIT bytes: deflate packs a run of one
// byte a thousand to one, so a 2 MB link could otherwise ask for gigabytes.

import { byId, textToBytes } from './util.js';

export const SHARE_LIMIT = 2 * 1024 * 1024;
// Twice the bytes of the largest grid the loader takes (16,826,368 cells
// with their line ends), room for any line ends and comments around it.
export const SHARED_FILE_LIMIT = 32 * 1024 * 1024;
const TEXT_PREFIX = '#maze=';
const GRID_PREFIX = '#grid=';
// The four characters the loader maps, in the order of their two-bit codes.
const GRID_CHARS = [0x20, 0x2a, 0x66, 0x73];
const LINE_FEED = 0x0a;

export async function deflate(bytes, mode) {
    const stream = new Blob([bytes]).stream().pipeThrough(
        mode === 'compress' ? new CompressionStream('deflate-raw') : new DecompressionStream('deflate-raw'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
}

export function toBase64Url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function fromBase64Url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return textToBytes(binary);
}

// The bytes deflate-raw data unpacks to, or null once they would pass
// limit (unpacking stops there). Throws on data that is not deflate.
export async function inflateAtMost(bytes, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const chunks = [];
    let total = 0;
    for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        total += value.length;
        if (total > limit) {
            await reader.cancel().catch(() => {});
            return null;
        }
        chunks.push(value);
    }
    const out = new Uint8Array(total);
    let at = 0;
    for (const chunk of chunks) {
        out.set(chunk, at);
        at += chunk.length;
    }
    return out;
}

// The rows and columns a maze file's first line starts with, or null.
function dimensions(line) {
    const match = /^[ \t]*([0-9]{1,9})[ \t]+([0-9]{1,9})(?![0-9])/.exec(line);
    return match === null ? null : { rows: Number(match[1]), cols: Number(match[2]) };
}

function firstLine(bytes, end) {
    let line = '';
    for (let i = 0; i < end; ++i) line += String.fromCharCode(bytes[i]);
    return line;
}

// The maze file's bytes as its first line and two-bit cells, or null when
// the file is not whole rows of the four characters (then only its bytes
// as they are give it back exactly).
export function packGrid(bytes) {
    const end = bytes.indexOf(LINE_FEED);
    const size = end < 0 ? null : dimensions(firstLine(bytes, end));
    if (size === null || size.rows * (size.cols + 1) !== bytes.length - end - 1) return null;
    const packed = new Uint8Array(end + 1 + Math.ceil(size.rows * size.cols / 4));
    packed.set(bytes.subarray(0, end + 1));
    const codeOf = new Int8Array(256).fill(-1);
    GRID_CHARS.forEach((char, code) => {
        codeOf[char] = code;
    });
    let at = end + 1;
    let cell = 0;
    for (let r = 0; r < size.rows; ++r) {
        for (let c = 0; c < size.cols; ++c, ++at, ++cell) {
            const code = codeOf[bytes[at]];
            if (code < 0) return null;
            packed[end + 1 + (cell >> 2)] |= code << ((cell & 3) * 2);
        }
        if (bytes[at++] !== LINE_FEED) return null;
    }
    return packed;
}

// The maze file's bytes back from packGrid's; throws on anything else.
export function unpackGrid(packed) {
    const end = packed.indexOf(LINE_FEED);
    const size = end < 0 ? null : dimensions(firstLine(packed, end));
    if (size === null || packed.length !== end + 1 + Math.ceil(size.rows * size.cols / 4)) throw new Error('not a grid');
    const bytes = new Uint8Array(end + 1 + size.rows * (size.cols + 1));
    bytes.set(packed.subarray(0, end + 1));
    let at = end + 1;
    let cell = 0;
    for (let r = 0; r < size.rows; ++r) {
        for (let c = 0; c < size.cols; ++c, ++cell) {
            bytes[at++] = GRID_CHARS[(packed[end + 1 + (cell >> 2)] >> ((cell & 3) * 2)) & 3];
        }
        bytes[at++] = LINE_FEED;
    }
    return bytes;
}

// The fragment that holds the maze file's bytes.
export async function shareFragment(bytes) {
    const grid = packGrid(bytes);
    if (grid !== null) return GRID_PREFIX + toBase64Url(await deflate(grid, 'compress'));
    return TEXT_PREFIX + toBase64Url(await deflate(bytes, 'compress'));
}

export async function shareLink(text) {
    return location.origin + location.pathname + await shareFragment(textToBytes(text));
}

// The sentence for a maze whose link would be too long for a browser to open.
export function tooLargeForLink(length) {
    return 'This maze is too large for a link (' + length.toLocaleString('en') + ' characters, where a browser opens at most ' +
        SHARE_LIMIT.toLocaleString('en') + '): use Download and send the file instead.';
}

export async function shareMaze(text) {
    const note = byId('share-note');
    const link = await shareLink(text);
    note.replaceChildren();
    if (link.length > SHARE_LIMIT) {
        note.textContent = tooLargeForLink(link.length);
        byId('download').focus();
        return false;
    }
    const anchor = document.createElement('a');
    anchor.id = 'share-link';
    anchor.href = link;
    anchor.textContent = 'Link to this maze';
    note.append(anchor, ' (' + link.length + ' characters)');
    if (navigator.clipboard !== undefined) {
        navigator.clipboard.writeText(link).then(() => note.append(', copied.'), () => note.append('.'));
    }
    return true;
}

export const DAMAGED_LINK = 'This share link is damaged (cut short or changed on the way), so it holds no maze: ' +
    'ask for the link again, or for the maze file itself.';
export const OVERSIZED_LINK = 'This share link unpacks to more than ' + (SHARED_FILE_LIMIT / (1024 * 1024)) +
    ' MB, more than any maze the page reads, so it was not opened: ask for the maze file itself.';

// Whether the fragment is a share link's (whole or damaged).
export function isShareFragment(hash) {
    return hash.startsWith(TEXT_PREFIX) || hash.startsWith(GRID_PREFIX);
}

// The maze a link's fragment holds, or null when it holds none. A link
// that is cut or garbled throws an Error whose message is DAMAGED_LINK; one
// that unpacks past SHARED_FILE_LIMIT, an Error whose message is
// OVERSIZED_LINK.
export async function sharedMazeBytes(hash) {
    if (!isShareFragment(hash)) return null;
    const packed = hash.slice(TEXT_PREFIX.length);
    let bytes;
    try {
        if (!/^[A-Za-z0-9_-]+$/.test(packed)) throw new Error('not base64url');
        bytes = await inflateAtMost(fromBase64Url(packed), SHARED_FILE_LIMIT);
    } catch (error) {
        throw new Error(DAMAGED_LINK);
    }
    if (bytes === null) throw new Error(OVERSIZED_LINK);
    try {
        return hash.startsWith(GRID_PREFIX) ? unpackGrid(bytes) : bytes;
    } catch (error) {
        throw new Error(DAMAGED_LINK);
    }
}
