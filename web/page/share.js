// share.js - a maze in a link: the maze file's text compressed
// (deflate) into the address's fragment, "#maze=<base64url>", so no server
// keeps it; and the way back from such a link to the maze's bytes.
//
// Usage:
//     shareMaze(text);                          // shows the link in #share-note; true once made
//     const bytes = await sharedMazeBytes(location.hash);  // null when none
//
// Limits: links longer than SHARE_LIMIT characters are refused with a word
// to download the maze instead; browsers and mail programs cut longer ones.

import { byId, textToBytes } from './util.js';

export const SHARE_LIMIT = 32000;
const SHARE_PREFIX = '#maze=';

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

export async function shareLink(text) {
    const packed = toBase64Url(await deflate(textToBytes(text), 'compress'));
    return location.origin + location.pathname + SHARE_PREFIX + packed;
}

export async function shareMaze(text) {
    const note = byId('share-note');
    const link = await shareLink(text);
    note.replaceChildren();
    if (link.length > SHARE_LIMIT) {
        note.textContent = 'This maze is too large for a link (' + link.length + ' characters, at most ' + SHARE_LIMIT +
            '): use Download and send the file instead.';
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

// The maze a link's fragment holds, or null when it holds none. A link
// that is cut or garbled throws an Error whose message is DAMAGED_LINK.
export async function sharedMazeBytes(hash) {
    if (!hash.startsWith(SHARE_PREFIX)) return null;
    const packed = hash.slice(SHARE_PREFIX.length);
    try {
        if (!/^[A-Za-z0-9_-]+$/.test(packed)) throw new Error('not base64url');
        return await deflate(fromBase64Url(packed), 'decompress');
    } catch (error) {
        throw new Error(DAMAGED_LINK);
    }
}
